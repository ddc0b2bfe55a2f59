// Prints the table of effects, one line each: the number of its function key
// and its name. tools/montage labels its pictures from it.
#include "effects.h"
#include <stdio.h>

int main() {
    for (const FireEffect &e : fire_effects)
        printf("%d %s\n", e.key, e.name);
    return 0;
}
