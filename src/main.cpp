#include "app/debug_window.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    DebugPrint("Emberfall: start-up is not built yet.\n");
    return 0;
}
