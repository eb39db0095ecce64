# The hardening that Debian's own packages get from dpkg-buildflags: checked
# string and memory functions where the compiler knows the sizes, and a
# relocation table made read-only at start-up. Checked builds leave them out,
# since the sanitizers do the same checks more thoroughly and fortified calls
# hide the faults from them.
if(NOT NOXKRV_SANITIZE AND NOT NOXKRV_FUZZ)
  # Fortified functions need the optimizer; a Debug build would only warn.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
