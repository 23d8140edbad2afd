# Sockets: POSIX non-blocking sockets whose events reach windows as posted
# messages, so the net layer needs the window layer's message queue.
vl_library(platform_net platform/net DEPS foundation platform_win)
