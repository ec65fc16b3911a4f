#pragma once
// The keys of one INI text, found by section and name. The table is built once from all of
// a text's keys, which stay in the order they stand and are grouped by hash in one counting
// pass: a text of a quarter of a million keys is indexed in a few passes over flat arrays,
// without an allocation per key, and a lookup costs the same whatever the text's size.

#include <cstdint>
#include <string_view>
#include <vector>

namespace baslink::ini {

// Section and key names match without regard to ASCII case; other bytes match as they are.
inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where a key stands in its text: its name and its value as places in the text, and its
// section as a number the caller gives each section. Texts are at most a few megabytes.
struct KeyPlace {
    std::uint32_t section;
    std::uint32_t nameBegin;
    std::uint32_t nameLength;
    std::uint32_t valueBegin;
    std::uint32_t valueEnd;
};

class KeyTable {
public:
    KeyTable() = default;
    // `keys` in the order they stand in `text`.
    KeyTable(std::string_view text, std::vector<KeyPlace> keys);

    // The first key `name` of `section` in `text` (the text the table was built from), or
    // null.
    const KeyPlace* Find(std::string_view text, std::uint32_t section, std::string_view name) const;

private:
    std::vector<KeyPlace> keys_;         // in the order they stand
    std::vector<std::uint32_t> hashes_;  // of each of keys_
    std::uint32_t bucketMask_ = 0;       // a bucket is a hash's low bits
    // Places in keys_ grouped by bucket, in their order within each; bucket b holds
    // byBucket_[bucketStarts_[b]] up to byBucket_[bucketStarts_[b + 1]].
    std::vector<std::uint32_t> byBucket_;
    std::vector<std::uint32_t> bucketStarts_;
};

}  // namespace baslink::ini
