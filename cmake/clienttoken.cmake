# The built-in client token's form. The client takes the token only when it
# begins with this prefix (acceptedClientToken in core/clientidentity.cpp, which
# reads the prefix from buildsettings.h), so a token without it would be
# dropped without a word and the build would run on its mock.
set(SARVEL_CLIENT_TOKEN_PREFIX "svl_")

# Stops the configure on anything but a whole token: the prefix and 43 letters,
# digits or underscores. A shorter one is refused by the service, and a quote or
# a line break would break the generated header. Empty builds the mock.
# The token is a secret: the message never repeats it.
function(sarvel_check_client_token token)
    if("${token}" STREQUAL "")
        return()
    endif()
    string(LENGTH "${token}" length)
    if(NOT length EQUAL 47 OR NOT "${token}" MATCHES "^${SARVEL_CLIENT_TOKEN_PREFIX}[A-Za-z0-9_]+$")
        message(FATAL_ERROR
            "SARVEL_CLIENT_TOKEN is not a client token, so Sarvel could not use it. A client token is "
            "\"${SARVEL_CLIENT_TOKEN_PREFIX}\" followed by 43 letters, digits or underscores. "
            "Leave SARVEL_CLIENT_TOKEN empty to build with the mock.")
    endif()
endfunction()
