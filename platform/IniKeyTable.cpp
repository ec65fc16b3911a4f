#include "IniKeyTable.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace baslink::ini {
namespace {

// Eight bytes of a name with ASCII capitals made small, all at once: a byte below 0x80 that
// is at least "A" and at most "Z" gets its 0x20 bit.
std::uint64_t LowerAsciiWord(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;    // high bit: byte >= "A"
    const std::uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;  // high bit: byte > "Z"
    const std::uint64_t capitals = atLeastA & ~aboveZ & ~word & kHighBits;
    return word | (capitals >> 2);
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    hash ^= word * 0x87c37b91114253d5u;
    hash = (hash << 31) | (hash >> 33);
    return hash * 0x4cf5ad432745937fu;
}

// The section and the lower-case name, eight bytes a step, mixed at the end so that the
// low bits, which pick the bucket, depend on every byte.
std::uint32_t Hash(std::uint32_t section, std::string_view name) {
    std::uint64_t hash = Mix(section, name.size());
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + at, 8);
        hash = Mix(hash, LowerAsciiWord(word));
    }
    // The last few bytes one by one: a copy of a varying length costs more than they do.
    std::uint64_t word = 0;
    for (std::size_t shift = 0; at < name.size(); ++at, shift += 8) {
        word |= std::uint64_t{static_cast<unsigned char>(name[at])} << shift;
    }
    hash = Mix(hash, LowerAsciiWord(word));
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::string_view Name(std::string_view text, const KeyPlace& key) {
    return text.substr(key.nameBegin, key.nameLength);
}

}  // namespace

KeyTable::KeyTable(std::string_view text, std::vector<KeyPlace> keys) : keys_(std::move(keys)) {
    hashes_.reserve(keys_.size());
    for (const KeyPlace& key : keys_) {
        hashes_.push_back(Hash(key.section, Name(text, key)));
    }
    // About four keys a bucket.
    std::size_t buckets = 1;
    while (4 * buckets < keys_.size()) {
        buckets *= 2;
    }
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStarts_.assign(buckets + 1, 0);
    for (std::uint32_t hash : hashes_) {
        ++bucketStarts_[(hash & bucketMask_) + 1];
    }
    std::partial_sum(bucketStarts_.begin(), bucketStarts_.end(), bucketStarts_.begin());
    std::vector<std::uint32_t> next(bucketStarts_.begin(), bucketStarts_.end() - 1);
    byBucket_.resize(keys_.size());
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
        byBucket_[next[hashes_[i] & bucketMask_]++] = i;
    }
}

const KeyPlace* KeyTable::Find(std::string_view text, std::uint32_t section,
                               std::string_view name) const {
    if (keys_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = Hash(section, name);
    const std::uint32_t bucket = hash & bucketMask_;
    for (std::uint32_t j = bucketStarts_[bucket]; j < bucketStarts_[bucket + 1]; ++j) {
        const KeyPlace& key = keys_[byBucket_[j]];
        if (hashes_[byBucket_[j]] == hash && key.section == section &&
            EqualsIgnoreCase(Name(text, key), name)) {
            return &key;
        }
    }
    return nullptr;
}

}  // namespace baslink::ini
