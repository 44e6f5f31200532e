// For the Windows dialogue test: what the console is like, written to a
// file, so that a check can see that a run gives it back as it found it.
//   console_probe set FILE   puts the console in a state unlike the
//                            program's (code page 437, line input and
//                            echo, attribute 0x07, a large visible cursor),
//                            then writes it to FILE
//   console_probe FILE       writes it to FILE
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  bool set = argc == 3 && std::strcmp(argv[1], "set") == 0;
  if (argc != 2 && !set) return 2;
  HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return 1;
  if (set) {
    SetConsoleCP(437);
    SetConsoleOutputCP(437);
    SetConsoleMode(in, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                           ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS);
    SetConsoleTextAttribute(out, 0x07);
    CONSOLE_CURSOR_INFO cursor = {50, TRUE};
    SetConsoleCursorInfo(out, &cursor);
  }
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  CONSOLE_CURSOR_INFO cursor{};
  if (!GetConsoleMode(in, &mode) || !GetConsoleScreenBufferInfo(out, &buffer) ||
      !GetConsoleCursorInfo(out, &cursor))
    return 1;
  FILE* file = std::fopen(argv[set ? 2 : 1], "w");
  if (file == nullptr) return 1;
  std::fprintf(file, "input code page %u\noutput code page %u\ninput mode %#lx\n", GetConsoleCP(),
               GetConsoleOutputCP(), static_cast<unsigned long>(mode));
  std::fprintf(file, "attributes %#x\ncursor size %lu, visible %d\n", buffer.wAttributes,
               static_cast<unsigned long>(cursor.dwSize), cursor.bVisible);
  return std::fclose(file) == 0 ? 0 : 1;
}
