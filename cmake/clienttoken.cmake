# The built-in client token's form. The client takes the token only when it
# begins with this prefix (acceptedClientToken in core/clientidentity.cpp, which
# reads the prefix from buildsettings.h), so a token without it would be
# dropped without a word and the build would run on its mock.
set(SARVEL_CLIENT_TOKEN_PREFIX "svl_")

# Stops the configure on a token the client would drop; empty builds the mock.
# The token is a secret: the message never repeats it.
function(sarvel_check_client_token token)
    if("${token}" STREQUAL "")
        return()
    endif()
    string(FIND "${token}" "${SARVEL_CLIENT_TOKEN_PREFIX}" position)
    if(NOT position EQUAL 0)
        message(FATAL_ERROR
            "SARVEL_CLIENT_TOKEN does not begin with \"${SARVEL_CLIENT_TOKEN_PREFIX}\", so Sarvel would "
            "ignore it and answer with its mock. A client token is \"${SARVEL_CLIENT_TOKEN_PREFIX}\" followed "
            "by 43 letters, digits or underscores. Leave SARVEL_CLIENT_TOKEN empty to build with the mock.")
    endif()
endfunction()
