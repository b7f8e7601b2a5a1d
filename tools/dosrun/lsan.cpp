// Under LeakSanitizer, the emulator library's own caches (it keeps
// translation blocks it never frees) are not the runner's leaks: the
// shared library by its name, the static archive (linked in) by its entry
// points and allocators.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libunicorn.so\n"
         "leak:uc_open\n"
         "leak:uc_emu_start\n"
         "leak:uc_mem_map_ptr\n"
         "leak:uc_hook_add\n"
         "leak:tcg_exec_init\n"
         "leak:tb_invalidate_phys_page_fast\n"
         "leak:qemu_try_memalign\n"
         "leak:g_malloc\n"
         "leak:g_realloc\n";
}
