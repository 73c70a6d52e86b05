// The floor of `quillabet-cli coverage`: a minimal loop that only reads FASTA
// (a file, in blocks of 256 KiB) and turns each record's bases into base
// masks by a table from byte to mask, one record at a time. It prints the
// number of records and of each mask, so that nothing is left unused.
//   fasta_masks FILE
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fasta_masks FILE\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::array<std::uint8_t, 256> mask{};
  const char* codes = "ACGTRYKMSWBDHVN";
  const std::uint8_t bits[] = {1, 2, 4, 8, 5, 10, 12, 3, 6, 9, 14, 13, 11, 7, 15};
  for (int i = 0; codes[i]; ++i) {
    mask[static_cast<unsigned char>(codes[i])] = bits[i];
    mask[static_cast<unsigned char>(codes[i] + 32)] = bits[i];
  }
  static char block[1 << 18];
  std::vector<std::uint8_t> masks;
  std::array<std::uint64_t, 16> counts{};
  std::uint64_t records = 0;
  bool header = false, lineStart = true;
  const auto finish = [&] {
    if (records > 0) counts[masks.empty() ? 0 : masks[masks.size() / 2]] += masks.size();
    masks.clear();
  };
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) {
    const char* p = block;
    const char* end = block + n;
    while (p < end) {
      if (lineStart && *p == '>') {
        finish();
        ++records;
        header = true;
      }
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
      const char* stop = nl ? nl : end;
      if (!header) {
        const std::size_t at = masks.size();
        masks.resize(at + (stop - p));
        std::uint8_t* out = masks.data() + at;
        for (const char* q = p; q < stop; ++q) *out++ = mask[static_cast<unsigned char>(*q)];
      }
      lineStart = nl != nullptr;
      if (nl) header = false;
      p = nl ? nl + 1 : end;
    }
  }
  finish();
  close(fd);
  std::printf("%llu records", static_cast<unsigned long long>(records));
  for (int m = 0; m < 16; ++m)
    if (counts[m]) std::printf(" %d:%llu", m, static_cast<unsigned long long>(counts[m]));
  std::printf("\n");
  return 0;
}
