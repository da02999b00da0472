// A file held in memory, for reading and writing logic that is tested without a disk.
#pragma once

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
    void writeByte(std::uint8_t value) override {
        if (position >= bytes.size())
            throw os_file::FileError("memory", "Write beyond end of file");
        bytes[position++] = value;
        ++writes;
    }
    std::size_t read(std::uint8_t* into, std::size_t count) override {
        std::size_t n = 0;
        while (n < count && position < bytes.size()) into[n++] = bytes[position++];
        return n;
    }
    void write(const std::uint8_t* from, std::size_t count) override {
        for (std::size_t i = 0; i < count; ++i) writeByte(from[i]);
    }
    void truncate(std::uint64_t size) override { bytes.resize(size); }
    void flush() override {}
    void lock(std::chrono::milliseconds) override {}
    os_file::Identity identity() override { return {}; }
    void close() override {}

    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
    int writes = 0;
};

}  // namespace fixture
