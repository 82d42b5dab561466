// hold-file MODE PATH: holds a file open as another program would, for the
// end-to-end tests under wine. MODE is
//   shared   reading, shared with everyone (a virus scanner, an indexer);
//   alone    reading and writing, shared with no one;
//   writing  reading and writing, shared with other readers and writers (an
//            editor with the file open).
// Prints "held" once it holds the file (an existing one; "shared" makes it
// when there is none), and lets it go when its input ends or it is killed.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold-file shared|alone|writing PATH\n");
    return 2;
  }
  const char* mode = argv[1];
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD sharing = 0;
  DWORD disposition = OPEN_EXISTING;
  if (std::strcmp(mode, "shared") == 0) {
    access = GENERIC_READ;
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    disposition = OPEN_ALWAYS;
  } else if (std::strcmp(mode, "writing") == 0) {
    sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (std::strcmp(mode, "alone") != 0) {
    std::fprintf(stderr, "hold-file: no mode %s\n", mode);
    return 2;
  }
  HANDLE file = ::CreateFileA(argv[2], access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold-file: %s cannot be opened: error %lu\n", argv[2], ::GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  DWORD got = 0;
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  while (::ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
