// Kindrel's version, as the usage screen and the data files' pictures show it.
#ifndef KINDREL_VERSION_H
#define KINDREL_VERSION_H

#define KINDREL_VERSION "1.1"

#endif
