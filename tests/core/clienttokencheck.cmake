# The configure's check of a built-in client token, run on TOKEN alone:
# cmake -DSOURCE_DIR=<source> -DTOKEN=<token> -P clienttokencheck.cmake
include(${SOURCE_DIR}/cmake/clienttoken.cmake)
sarvel_check_client_token("${TOKEN}")
