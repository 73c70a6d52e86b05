// gzip files as the tools that users feed the target reader write them, made
// with zlib: one member (gzip), several (`cat a.gz b.gz`, pigz) and bgzip's
// blocks, each a member of at most 64 KiB of text, with its empty last block.
#pragma once

#include <string>
#include <string_view>

namespace quillabet {

// One gzip member of `text`.
std::string GzipMember(std::string_view text);
// One member per `piece` bytes of text.
std::string GzipMembers(std::string_view text, std::size_t piece);
// BGZF, as bgzip writes it: members of at most 65280 bytes of text with the
// "BC" extra field giving each block's size, and the 28-byte empty block at
// the end.
std::string Bgzip(std::string_view text);

}  // namespace quillabet
