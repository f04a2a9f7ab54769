// SPDX-License-Identifier: MIT
// TBitmap::LoadFromFile beside reading the same file's bytes into memory.
//
// A 4096 × 4096 24-bit BMP is written once to a temporary file (removed at exit). Both benchmarks read
// it from the page cache, so the comparison shows what decoding adds to the read that any loader does.

#include "bench_images.h"
#include "image/bitmap.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

class TTempBmp {
public:
    TTempBmp()
        : m_path((std::filesystem::temp_directory_path() /
                  ("digitstrip-load-bench-" + std::to_string(::getpid()) + ".bmp"))
                     .string()) {
        const image::TBitmap bitmap = bench::PatternBitmap(kSide, kSide);
        bitmap.SaveToFile(m_path);
    }
    ~TTempBmp() {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TTempBmp(const TTempBmp&) = delete;
    TTempBmp& operator=(const TTempBmp&) = delete;

    const std::string& Path() const { return m_path; }

    static constexpr int kSide = 4096;

private:
    std::string m_path;
};

const std::string& BmpPath() {
    static const TTempBmp file;
    return file.Path();
}

std::int64_t FileBytes() {
    return static_cast<std::int64_t>(std::filesystem::file_size(BmpPath()));
}

void BM_LoadFromFile(benchmark::State& state) {
    const std::string& path = BmpPath();
    for (auto _ : state) {
        image::TBitmap bitmap;
        bitmap.LoadFromFile(path);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

// The floor for any loader: open the file and read all of its bytes into a buffer.
void BM_ReadFileBytes(benchmark::State& state) {
    const std::string& path = BmpPath();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the temporary BMP");
            break;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FileBytes()));
        const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(read);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

} // namespace
