# Crash handling: signal and terminate handlers writing a dump file, the
# reporter process they start, and the SMTP transfer of the crash-report mail
# (libcurl, TLS required).
find_package(CURL REQUIRED)
vl_library(platform_crash platform/crash DEPS foundation SYSTEM CURL::libcurl)
