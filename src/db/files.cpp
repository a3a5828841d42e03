#include "db/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace warden {

namespace {

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable.
void sync_directory() {
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

std::string existing_spelling(std::string_view name) {
    const std::string wanted(name);
    if (::access(wanted.c_str(), F_OK) == 0) return wanted;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
    if (!dir) return wanted;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) return entry->d_name;
    }
    return wanted;
}

DataFile read_data_file(std::string_view name) {
    DataFile file;
    const std::string spelled = existing_spelling(name);
    if (::access(spelled.c_str(), F_OK) != 0) return file;
    file.status = DataFile::Status::unreadable;
    std::FILE* f = std::fopen(spelled.c_str(), "rb");
    if (!f) return file;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        file.bytes.insert(file.bytes.end(), chunk, chunk + n);
    if (!std::ferror(f)) file.status = DataFile::Status::read;
    std::fclose(f);
    return file;
}

bool write_file_atomically(std::string_view name,
                           std::initializer_list<std::span<const std::uint8_t>> pieces) {
    const std::string target = existing_spelling(name);
    const std::string temp = target + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = true;
    for (const auto& piece : pieces)
        written = written && write_all(fd, piece.data(), piece.size());
    written = written && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    sync_directory();
    return true;
}

}  // namespace warden
