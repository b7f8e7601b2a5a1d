// fstat with a file identity for the Windows build (see posix.h).
#include <io.h>
#include <windows.h>

#include <cstdint>

#undef fstat

int TarnFstat(int fd, struct stat* st) {
  int r = ::fstat(fd, st);
  if (r != 0) return r;
  HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info)) {
    // st_dev has 32 bits and st_ino only 16: the low half of the index (the
    // record number on NTFS) whole, the volume and the high half folded.
    uint32_t rest = info.dwVolumeSerialNumber ^ info.nFileIndexHigh;
    st->st_dev = info.nFileIndexLow;
    st->st_ino = static_cast<decltype(st->st_ino)>((rest ^ (rest >> 16)) & 0xFFFF);
  }
  return r;
}
