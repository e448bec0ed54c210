/* tarvo-memory-burst MEGABYTES: takes a block of that many megabytes, writes to every page of it so
 * that it is resident, and exits at once, without freeing it: a program whose peak memory comes in
 * its last moments, for the tests of how a child program's peak is measured. 0: stays small. */
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const size_t bytes = (size_t)strtoul(argv[1], NULL, 10) << 20;
    if (bytes == 0)
        return 0;
    void* block = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return 1;
    memset(block, 1, bytes);
    _exit(0);
}
