#include "db/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace warden {

namespace {

namespace fs = std::filesystem;

std::function<int(SaveCall)>& save_fault() {
    static std::function<int(SaveCall)> fault;
    return fault;
}

// One system call of a save, unless the installed fault makes it fail.
template <class Call>
auto sys(SaveCall which, Call call) -> decltype(call()) {
    if (const auto& fault = save_fault()) {
        if (const int error = fault(which)) {
            errno = error;
            return -1;
        }
    }
    return call();
}

bool write_all(int fd, std::span<const std::uint8_t> piece) {
    const std::uint8_t* data = piece.data();
    std::size_t size = piece.size();
    while (size > 0) {
        const ssize_t n = sys(SaveCall::write, [&] { return ::write(fd, data, size); });
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file a name leads to: the name itself, or the end of its chain of symbolic links.
std::optional<fs::path> final_target(fs::path name) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
        std::error_code error;
        const fs::path link = fs::read_symlink(name, error);
        if (error) return std::nullopt;
        name = link.is_absolute() ? link : name.parent_path() / link;
    }
    return std::nullopt;
}

std::string directory_of(const fs::path& file) {
    const fs::path dir = file.parent_path();
    return dir.empty() ? std::string(".") : dir.string();
}

// What a file created by the program gets when there is no old one to follow.
mode_t default_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file under a fresh name in that directory, created exclusively so that nothing already
// there, file or link, is followed or reused. It takes the rights of `like` when there is one.
// The descriptor, with the fresh name in `fresh`; -1 on failure.
int create_fresh(const std::string& dir, const std::string& base, const struct stat* like,
                 std::string& fresh) {
    std::string pattern = dir + "/" + base + ".new-XXXXXX";
    const int fd = sys(SaveCall::create, [&] { return ::mkostemp(pattern.data(), O_CLOEXEC); });
    if (fd < 0) return -1;
    fresh = pattern;
    bool ok;
    if (like) {
        // The owner only root may give; the group wherever the process belongs to it.
        if (sys(SaveCall::chown, [&] { return ::fchown(fd, like->st_uid, like->st_gid); }) != 0)
            sys(SaveCall::chown,
                [&] { return ::fchown(fd, static_cast<uid_t>(-1), like->st_gid); });
        ok = sys(SaveCall::chmod, [&] { return ::fchmod(fd, like->st_mode & 07777); }) == 0;
    } else {
        ok = sys(SaveCall::chmod, [&] { return ::fchmod(fd, default_mode()); }) == 0;
    }
    if (!ok) {
        ::close(fd);
        sys(SaveCall::unlink, [&] { return ::unlink(fresh.c_str()); });
        return -1;
    }
    return fd;
}

// The pieces written, flushed to disk and the file closed.
bool fill(int fd, Pieces pieces) {
    bool written = true;
    for (const auto& piece : pieces)
        written = written && write_all(fd, piece);
    written = written && sys(SaveCall::sync, [&] { return ::fsync(fd); }) == 0;
    const bool closed = sys(SaveCall::close, [&] { return ::close(fd); }) == 0;
    return written && closed;
}

// Makes a rename or a link in that directory durable. A file system that cannot flush a
// directory says so with EINVAL: there is nothing more to do there.
bool sync_directory(const std::string& dir) {
    const int fd = sys(SaveCall::open_directory,
                       [&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    const bool synced =
        sys(SaveCall::sync_directory, [&] { return ::fsync(fd); }) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

}  // namespace

void set_save_fault(std::function<int(SaveCall)> fault) {
    save_fault() = std::move(fault);
}

std::vector<std::string> spellings(std::string_view name) {
    const std::string wanted(name);
    std::vector<std::string> found;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
    if (!dir) {
        struct stat status {};
        if (::lstat(wanted.c_str(), &status) == 0) found.push_back(wanted);
        return found;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) found.emplace_back(entry->d_name);
    }
    std::sort(found.begin(), found.end());
    std::stable_partition(found.begin(), found.end(),
                          [&](const std::string& spelled) { return spelled == wanted; });
    return found;
}

std::string existing_spelling(std::string_view name) {
    const std::vector<std::string> found = spellings(name);
    return found.empty() ? std::string(name) : found.front();
}

DataFile read_data_file(std::string_view name, std::size_t max_size) {
    DataFile file;
    const std::string spelled = existing_spelling(name);
    struct stat status {};
    if (::lstat(spelled.c_str(), &status) != 0) return file;
    file.status = DataFile::Status::unreadable;
    // Opening a pipe without O_NONBLOCK would wait for a writer.
    const int fd = ::open(spelled.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return file;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.status = DataFile::Status::not_a_file;
    } else if (static_cast<std::uintmax_t>(status.st_size) > max_size) {
        file.status = DataFile::Status::too_large;
    } else {
        file.bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t got = 0;
        ssize_t n = 0;
        // One byte more than the bound tells a file that grew past it.
        while (got < max_size + 1 &&
               (n = ::read(fd, file.bytes.data() + got, file.bytes.size() - got)) != 0) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == file.bytes.size()) file.bytes.resize(std::min(got * 2, max_size + 1));
        }
        file.bytes.resize(got);
        if (got > max_size)
            file.status = DataFile::Status::too_large;
        else if (n == 0)
            file.status = DataFile::Status::read;
    }
    if (file.status != DataFile::Status::read) file.bytes.clear();
    ::close(fd);
    return file;
}

bool write_file_atomically(std::string_view name, Pieces pieces) {
    return write_file_whole(name, pieces) == file_write::done;
}

file_write write_file_whole(std::string_view name, Pieces pieces) {
    const std::optional<fs::path> target = final_target(existing_spelling(name));
    if (!target) return file_write::not_created;
    const std::string path = target->string();
    const std::string dir = directory_of(*target);
    struct stat old {};
    const bool replaces = ::stat(path.c_str(), &old) == 0;
    std::string fresh;
    const int fd = create_fresh(dir, target->filename().string(), replaces ? &old : nullptr, fresh);
    if (fd < 0) return file_write::not_created;
    if (!fill(fd, pieces) ||
        sys(SaveCall::rename, [&] { return ::rename(fresh.c_str(), path.c_str()); }) != 0) {
        sys(SaveCall::unlink, [&] { return ::unlink(fresh.c_str()); });
        return file_write::not_written;
    }
    return sync_directory(dir) ? file_write::done : file_write::not_written;
}

std::string write_new_copy(std::string_view stem, std::string_view extension, Pieces pieces) {
    const std::string first = std::string(stem) + std::string(extension);
    std::string fresh;
    const int fd = create_fresh(".", first, nullptr, fresh);
    if (fd < 0) return {};
    std::string placed;
    if (fill(fd, pieces)) {
        for (int n = 1; placed.empty() && n < 100000; ++n) {
            const std::string name =
                n == 1 ? first
                       : std::string(stem) + "-" + std::to_string(n) + std::string(extension);
            // A name taken in any case is taken: the copies may go back to a disk that ignores it.
            if (!spellings(name).empty()) continue;
            if (sys(SaveCall::link, [&] { return ::link(fresh.c_str(), name.c_str()); }) == 0) {
                placed = name;
            } else if (errno == EPERM || errno == EOPNOTSUPP) {
                // No hard links on this file system: the name was free just now, and the
                // working directory is held by this copy of the program alone.
                if (sys(SaveCall::rename, [&] { return ::rename(fresh.c_str(), name.c_str()); }) ==
                    0)
                    return sync_directory(".") ? name : std::string();
                break;
            } else if (errno != EEXIST) {
                break;
            }
        }
    }
    sys(SaveCall::unlink, [&] { return ::unlink(fresh.c_str()); });
    if (placed.empty() || !sync_directory(".")) return {};
    return placed;
}

}  // namespace warden
