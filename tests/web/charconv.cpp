// Prints std::to_chars of many floats and doubles, and std::from_chars of each text read back as
// a float: built natively and for the web (whose library's are tools/web/include's stand-ins),
// the two outputs must be the same (charconv.test.mjs). Out-of-range reads print only "range":
// the two libraries number their errors differently and leave the value alone.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace {

void show(const char* text, const char* end) {
  float back = 0;
  const auto r = std::from_chars(text, end, back);
  if (r.ec == std::errc::result_out_of_range) {
    std::printf("range\n");
  } else {
    std::printf("%d %ld %a\n", r.ec == std::errc() ? 0 : 1, static_cast<long>(r.ptr - text), back);
  }
}

}  // namespace

int main() {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    char b[64];
    // Any bit pattern (NaNs, infinities, subnormals), values of a game's size, and cents.
    float f = 0;
    const std::uint32_t u = static_cast<std::uint32_t>(rng());
    std::memcpy(&f, &u, 4);
    if (i % 3 == 0) f = std::uniform_real_distribution<float>(-1000, 1000)(rng);
    if (i % 3 == 1) f = static_cast<float>(rng() % 100000) / 100.0f;
    auto r = std::to_chars(b, b + sizeof b, f);
    *r.ptr = 0;
    std::printf("%s\n", b);
    show(b, r.ptr);
    double d = 0;
    const std::uint64_t w = rng();
    std::memcpy(&d, &w, 8);
    if (i % 2) d = std::uniform_real_distribution<double>(0, 10)(rng);
    r = std::to_chars(b, b + sizeof b, d);
    *r.ptr = 0;
    std::printf("%s\n", b);
    show(b, r.ptr);
  }
  // Texts from_chars refuses or stops early in: a sign, space, a hex prefix, a word.
  for (const char* t : {"+1", " 1", "0x10", "abc", "", "-", ".5", "5.", "1e", "1e+", "-0", "inf",
                        "-inf", "nan", "1e39", "1e-50", "3.4028235e38"}) {
    std::printf("[%s] ", t);
    show(t, t + std::strlen(t));
  }
}
