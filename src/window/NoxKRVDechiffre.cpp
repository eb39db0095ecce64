// The decryption program: its one window, until the user closes it.
#include "window/Programme.hpp"
#include "window/UKRVDechiffre.hpp"

int main(int argc, char* argv[])
{
    return noxkrv::LancerProgramme<noxkrv::UKRVDechiffre::TForm1>(argc, argv);
}
