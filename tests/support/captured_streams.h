// Two streams in memory standing in for standard output and error, for the
// program's front ends run inside a test.
#pragma once

#include <cstdio>
#include <string>

// What a front end run inside a test gave: its exit code and what it wrote.
struct TCapturedRun {
  int Code = -1;
  std::string Out;
  std::string Err;
};

class TCapturedStreams {
 public:
  TCapturedStreams();
  ~TCapturedStreams();
  TCapturedStreams(const TCapturedStreams&) = delete;
  TCapturedStreams& operator=(const TCapturedStreams&) = delete;

  FILE* Out() const { return Out_.File; }
  FILE* Err() const { return Err_.File; }
  // Closes both streams and gives what was written to each.
  void Finish(std::string& out, std::string& err);

 private:
  struct TStream {
    FILE* File = nullptr;
    char* Bytes = nullptr;
    size_t Size = 0;
    void Open();
    std::string Close();
  };
  TStream Out_, Err_;
};
