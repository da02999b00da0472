// A file layer that fails on purpose: wraps the real one and breaks at a chosen write, at the flush
// or at the close, the way a full disk or a failing device would.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "os_file.h"

namespace fixture {

struct Faults {
    int failAtWrite = -1;  // the write with this number (from 0) fails; -1: none
    int failAtRead = -1;   // likewise for reads
    bool failFlush = false;
    bool failClose = false;
    bool failCloseAfterWriting = false;  // only the close of a file that was written to
    bool failOpen = false;
    // Every read fails as the program itself fails when memory runs out: no file error.
    bool outOfMemory = false;
    bool failLock = false;                   // another writer holds the lock
    std::optional<std::uint64_t> freeSpace;  // the room the device says it has, when not its own
    // Runs once, just before the next write, as another program would act at that moment.
    std::function<void()> beforeNextWrite;
    // Runs once, just before the next flush: another program that writes while the flush runs.
    std::function<void()> beforeNextFlush;
    // Runs once, just before the next close: another program that writes while a slow close runs.
    std::function<void()> beforeNextClose;
    int writes = 0;  // writes that went through, across every file this layer opened
    int reads = 0;
    int opens = 0;
};

class FaultyFile final : public os_file::File {
  public:
    FaultyFile(std::unique_ptr<os_file::File> real, Faults& faults, std::string path)
        : real_(std::move(real)), faults_(faults), path_(std::move(path)) {}

    std::uint64_t size() override { return real_->size(); }
    void seek(std::uint64_t offset) override { real_->seek(offset); }
    std::uint8_t readByte() override {
        if (faults_.reads == faults_.failAtRead)
            throw os_file::FileError(path_, "Input/output error");
        ++faults_.reads;
        return real_->readByte();
    }
    void writeByte(std::uint8_t value) override { write(&value, 1); }
    std::size_t read(std::uint8_t* into, std::size_t count) override {
        if (faults_.outOfMemory) throw std::bad_alloc();
        if (faults_.reads == faults_.failAtRead)
            throw os_file::FileError(path_, "Input/output error");
        ++faults_.reads;
        return real_->read(into, count);
    }
    // Each call is one write, whatever its length.
    void write(const std::uint8_t* from, std::size_t count) override {
        if (auto act = std::exchange(faults_.beforeNextWrite, nullptr)) act();
        if (faults_.writes == faults_.failAtWrite)
            throw os_file::FileError(path_, "No space left on device");
        real_->write(from, count);
        ++faults_.writes;
        wrote_ = true;
    }
    void truncate(std::uint64_t size) override { real_->truncate(size); }
    void lock(std::chrono::milliseconds wait) override {
        if (faults_.failLock) throw os_file::Locked(path_);
        real_->lock(wait);
    }
    os_file::Identity identity() override { return real_->identity(); }
    std::uint64_t freeSpace() override {
        return faults_.freeSpace ? *faults_.freeSpace : real_->freeSpace();
    }
    void flush() override {
        if (auto act = std::exchange(faults_.beforeNextFlush, nullptr)) act();
        if (faults_.failFlush) throw os_file::FileError(path_, "Input/output error");
        real_->flush();
    }
    void close() override {
        if (auto act = std::exchange(faults_.beforeNextClose, nullptr)) act();
        real_->close();
        if (faults_.failClose || (faults_.failCloseAfterWriting && wrote_))
            throw os_file::FileError(path_, "Input/output error");
    }

  private:
    std::unique_ptr<os_file::File> real_;
    Faults& faults_;
    std::string path_;
    bool wrote_ = false;
};

// A creator of new files, for backups, that hands out FaultyFiles likewise.
inline os_file::Opener faultyCreator(Faults& faults) {
    return [&faults](const std::string& path) -> std::unique_ptr<os_file::File> {
        if (faults.failOpen) throw os_file::FileError(path, "Permission denied");
        ++faults.opens;
        return std::make_unique<FaultyFile>(os_file::createNew(path), faults, path);
    };
}

// An opener for FileBinding that hands out FaultyFiles over the real files.
inline os_file::Opener faultyOpener(Faults& faults) {
    return [&faults](const std::string& path) -> std::unique_ptr<os_file::File> {
        if (faults.failOpen) throw os_file::FileError(path, "Permission denied");
        ++faults.opens;
        return std::make_unique<FaultyFile>(os_file::openExisting(path), faults, path);
    };
}

// An opener for reading only, as FileBinding's reader, that hands out FaultyFiles likewise.
inline os_file::Opener faultyReader(Faults& faults) {
    return [&faults](const std::string& path) -> std::unique_ptr<os_file::File> {
        if (faults.failOpen) throw os_file::FileError(path, "Permission denied");
        ++faults.opens;
        return std::make_unique<FaultyFile>(os_file::openForReading(path), faults, path);
    };
}

}  // namespace fixture
