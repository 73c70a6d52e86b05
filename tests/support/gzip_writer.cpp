/*
 * Builds gzip input by hand around zlib. Deflate makes raw deflate data, and Member wraps it in a
 * gzip header and a CRC-32 and size trailer, adding the BGZF extra field when asked. The public
 * functions cut the text into pieces and join one member per piece.
 */
#include "tests/support/gzip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace quillabet {
namespace {

// Writes `value` low byte first over `bytes` bytes.
void Little(std::string& out, unsigned long value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Raw deflate data of `text`.
std::string Deflate(std::string_view text) {
  z_stream z{};
  // Window bits of -15 give raw deflate, with no zlib header or trailer, as a gzip member holds.
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // A buffer of deflateBound's size lets one Z_FINISH call finish the stream; any other status
  // throws, after deflateEnd frees the stream.
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

// A member: header (with `extra` when not empty), deflate data, CRC-32 and size.
std::string Member(std::string_view text, bool bgzf) {
  const std::string data = Deflate(text);
  std::string out = "\x1f\x8b\x08";
  out.push_back(bgzf ? 4 : 0);                        // FEXTRA
  out.append(4, '\0');                                // no time
  out.push_back('\0');                                // XFL
  out.push_back(static_cast<char>(bgzf ? 0xff : 3));  // OS: unknown as bgzip writes, or Unix
  if (bgzf) {
    Little(out, 6, 2);
    out += "BC";
    Little(out, 2, 2);
    // A 10-byte header plus the 2-byte XLEN makes 12; add the 6-byte subfield, the data and the
    // 8-byte trailer.
    Little(out, 12 + 6 + data.size() + 8 - 1, 2);  // the block's size less 1
  }
  out += data;
  Little(out, crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())),
         4);
  Little(out, static_cast<unsigned long>(text.size()), 4);
  return out;
}

}  // namespace

std::string GzipMember(std::string_view text) { return Member(text, false); }

std::string GzipMembers(std::string_view text, std::size_t piece) {
  std::string out;
  // Empty text gives no member at all; the last piece may be shorter than `piece`.
  for (std::size_t at = 0; at < text.size(); at += piece)
    out += Member(text.substr(at, piece), false);
  return out;
}

std::string Bgzip(std::string_view text) {
  std::string out;
  // 65280-byte pieces keep even stored, incompressible blocks under 64 KiB, so BSIZE fits its two
  // bytes; empty text yields only the end block.
  for (std::size_t at = 0; at < text.size(); at += 65280)
    out += Member(text.substr(at, 65280), true);
  return out + Member("", true);
}

}  // namespace quillabet
