# Crash handling: signal and terminate handlers writing a dump file, the
# reporter process they start, and the SMTP transfer of the crash-report mail
# (libcurl, TLS required).
find_package(CURL REQUIRED)
# libcurl is opened on the first mail (SmtpTransfer.cpp): only its headers are used here,
# so that the program does not load it, and all it pulls in, at every start.
add_library(vl_curl_headers INTERFACE)
target_include_directories(vl_curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
vl_library(platform_crash platform/crash DEPS foundation SYSTEM vl_curl_headers ${CMAKE_DL_LIBS})
