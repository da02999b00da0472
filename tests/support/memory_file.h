// A file held in memory, for reading and writing logic that is tested without a disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "os_file.h"

namespace fixture {

class MemoryFile final : public os_file::File {
  public:
    explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

    std::uint64_t size() override { return bytes.size(); }
    void seek(std::uint64_t offset) override { position = offset; }
    std::uint8_t readByte() override {
        if (position >= bytes.size()) throw os_file::FileError("memory", "Read beyond end of file");
        return bytes[position++];
    }
    void writeByte(std::uint8_t value) override { write(&value, 1); }
    std::size_t read(std::uint8_t* into, std::size_t count) override {
        const std::size_t n =
            position < bytes.size() ? std::min<std::size_t>(count, bytes.size() - position) : 0;
        std::copy_n(bytes.data() + position, n, into);
        position += n;
        return n;
    }
    // Each call is one write, whatever its length; past the end, as a file does, it grows.
    void write(const std::uint8_t* from, std::size_t count) override {
        if (position + count > bytes.size()) bytes.resize(position + count);
        std::copy_n(from, count, bytes.data() + position);
        position += count;
        ++writes;
    }
    void truncate(std::uint64_t size) override { bytes.resize(size); }
    void flush() override {}
    void lock(std::chrono::milliseconds) override {}
    os_file::Identity identity() override { return id; }
    std::uint64_t freeSpace() override { return UINT64_MAX; }
    void close() override {}

    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    int writes = 0;
    // The file it stands for, as the check after a save asks the system for it.
    os_file::Identity id;
};

}  // namespace fixture
