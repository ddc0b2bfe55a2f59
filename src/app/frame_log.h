// The frame log for the pacing benchmark: with KINDREL_FRAME_LOG set, the
// monotonic time of every present, one line each, in nanoseconds.
#ifndef KINDREL_FRAME_LOG_H
#define KINDREL_FRAME_LOG_H

// The frame log that KINDREL_FRAME_LOG names, made new; when it exists or
// cannot be made, the program ends with a message.
void open_frame_log();

// The time now, when there is a log.
void log_frame();

// What is logged so far, written out.
void flush_frame_log();

#endif
