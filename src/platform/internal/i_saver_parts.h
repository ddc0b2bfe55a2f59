// Between the screen saver's files (i_screen_saver.cpp, i_saver_bus.cpp,
// i_saver_x.cpp): what the helper thread asks of the session bus's services
// and of xscreensaver. Everything here runs on that one thread.
#ifndef KINDREL_I_SAVER_PARTS_H
#define KINDREL_I_SAVER_PARTS_H

// The session bus at address, connected on the first call that finds it
// closed; false when there is none to be had this time.
bool saver_bus_open(const char *address);

// Asks every service on the bus to hold the screen on (held) or to let it be,
// without waiting for any answer. A new hold (round) asks each service whose
// name has an owner once; window is the top-level window's XID.
void saver_bus_want(bool held, unsigned long round, unsigned long window);

// The connection's socket, and whether the helper should wait for it to take
// more writing as well as for answers; -1 when there is no bus.
int saver_bus_fd();
bool saver_bus_must_write();

// Reads and writes what the socket allows and handles the answers that came.
void saver_bus_pump();

// Nothing is held and nothing is left to send: the program can end.
bool saver_bus_quiet();

// Tells xscreensaver on the display that the user is here, as
// `xscreensaver-command -deactivate` does, without waiting for its answer.
void saver_xscreensaver_deactivate(const char *display);

#endif
