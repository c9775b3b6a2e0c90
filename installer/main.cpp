// SarvelUpdate: started by the application from a private copy; see installer.h.
#include "installer/installer.h"

int main(int argc, char** argv)
{
    return Installer::main(argc, argv, Installer::Config());
}
