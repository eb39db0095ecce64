// The encryption program: its one window, until the user closes it.
#include "window/Programme.hpp"
#include "window/UKRVChiffre.hpp"

int main(int argc, char* argv[])
{
    return noxkrv::LancerProgramme<noxkrv::UKRVChiffre::TForm1>(argc, argv);
}
