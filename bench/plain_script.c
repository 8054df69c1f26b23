/* The baseline for the headless rows: the least a headless run must do. It
 * starts as a process, reads the script a line at a time, adds up its wait
 * lines and exits, linking nothing but the C library.
 *
 *   plain_script FILE
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: plain_script FILE\n");
        return 2;
    }
    FILE* file = fopen(argv[1], "r");
    if (!file) {
        perror(argv[1]);
        return 1;
    }
    char line[4096];
    long long ticks = 0;
    while (fgets(line, sizeof line, file))
        if (strncmp(line, "wait ", 5) == 0) ticks += strtoll(line + 5, NULL, 10);
    fclose(file);
    printf("%lld ticks\n", ticks);
    return 0;
}
