// w418-bench-read FILE: reads one exchange file into the store the way the program does and
// prints the time, the throughput and the peak memory of the process.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "jww/JwwGaibu.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// CPU time of the process so far; on a busy machine it says more than the wall clock.
double CpuSeconds() {
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
  return 0.0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: w418-bench-read FILE\n");
    return 2;
  }
  const std::filesystem::path path(argv[1]);
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) {
    std::fprintf(stderr, "w418-bench-read: cannot read %s\n", argv[1]);
    return 1;
  }

  TJGdata store;
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const bool read = store.OpenTempFile(path.u16string());
  const auto stop = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds() - cpuStart;
  if (!read) {
    std::fprintf(stderr, "w418-bench-read: %s was not read\n", argv[1]);
    return 1;
  }

  const double seconds = std::chrono::duration<double>(stop - start).count();
  const double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("file        %.1f MB\n", megabytes);
  std::printf("elements    %d\n", store.EntN);
  std::printf("time        %.3f s wall, %.3f s CPU (user + system)\n", seconds, cpu);
  std::printf("throughput  %.1f MB/s, %.2f M elements/s (by wall time)\n", megabytes / seconds,
              store.EntN / seconds / 1e6);
#ifndef _WIN32
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
  std::printf("peak RSS    %.1f MB (%.2f x file size)\n", peakMegabytes, peakMegabytes / megabytes);
#endif
  return 0;
}
