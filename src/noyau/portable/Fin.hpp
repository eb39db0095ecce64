// Closes the portable kernel opened by portable/Debut.hpp.
} // namespace noxkrv::noyau_portable
