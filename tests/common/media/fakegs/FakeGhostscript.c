/* A stand-in interpreter library with the gsapi entry points the loader looks up. It writes the
   arguments it is given, one a line, to the file named by FAKE_GS_ARGUMENTS and answers
   FAKE_GS_STATUS (default -101, the interpreter's quit). Built once without gsapi_exit. */
#include <stdio.h>
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int gsapi_new_instance(void** instance, void* caller)
{
    (void)caller;
    static int token;
    *instance = &token;
    return 0;
}

EXPORT int gsapi_init_with_args(void* instance, int argc, char** argv)
{
    (void)instance;
    const char* path = getenv("FAKE_GS_ARGUMENTS");
    if (path != NULL)
    {
        FILE* out = fopen(path, "w");
        if (out != NULL)
        {
            for (int i = 0; i < argc; ++i)
                fprintf(out, "%s\n", argv[i]);
            fclose(out);
        }
    }
    const char* status = getenv("FAKE_GS_STATUS");
    return status != NULL ? atoi(status) : -101;
}

EXPORT int gsapi_run_string(void* instance, const char* text, int user_errors, int* exit_code)
{
    (void)instance;
    (void)text;
    (void)user_errors;
    *exit_code = 0;
    return -101;
}

EXPORT void gsapi_delete_instance(void* instance)
{
    (void)instance;
}

#ifndef FAKE_GS_WITHOUT_EXIT
EXPORT int gsapi_exit(void* instance)
{
    (void)instance;
    return 0;
}
#endif
