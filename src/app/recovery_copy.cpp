#include "app/recovery_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "files/formats/safe_file_write.h"
#include "files/formats/sheet.h"

namespace pm {
namespace {

constexpr std::string_view kFirstLine = "pixmason recovery copy 1";
// The copy, its lock file, and the temporaries that earlier versions wrote
// beside a copy (".recovery.new-<pid>"), which nothing else removes.
constexpr std::string_view kCopyEnd = ".recovery", kLockEnd = ".lock", kTemporaryMark = ".recovery.new-";
constexpr const char* kHexDigits = "0123456789ABCDEF";
// The longest copy: its lines of text, the longest path a directory can
// have, and room to spare. Nothing longer is read.
// A sheet adds a line and its frames' rows.
constexpr std::size_t kMaxCopyBytes = 16 * 1024 + kMaxSheetFrames * (kDrawingHeight * (kDrawingWidth + 1));

// FNV-1a: stable across runs and builds, which std::hash is not.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The directory's last part, reduced to characters that are safe in a name.
std::string ReadablePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) last = "root";
  if (last.size() > 40) last.resize(40);
  for (char& c : last) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  if (last.front() == '.') last.front() = '_';
  return last;
}

bool MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string Format(const RecoveryDrawing& drawing, const std::string& workingDirectoryPath) {
  std::string text(kFirstLine);
  text += "\ndirectory " + workingDirectoryPath + "\n";
  text += "currentColour " + std::to_string(drawing.currentColour) + "\n";
  text += "backgroundColour " + std::to_string(drawing.drawing.background) + "\n";
  const auto rows = [&text](const Drawing& frame) {
    for (int y = 0; y < kDrawingHeight; ++y) {
      for (int x = 0; x < kDrawingWidth; ++x) text += kHexDigits[frame.At(x, y) & 0x0F];
      text += '\n';
    }
  };
  rows(drawing.drawing);
  // A sheet: after the current frame's rows, the count, which is current,
  // and every frame's rows in order.
  if (drawing.frames.size() > 1) {
    text +=
        "frames " + std::to_string(drawing.frames.size()) + " current " + std::to_string(drawing.currentFrame) + "\n";
    for (const Drawing& frame : drawing.frames) rows(frame);
  }
  return text;
}

bool ReadRows(std::istream& file, Drawing& drawing) {
  for (int y = 0; y < kDrawingHeight; ++y) {
    std::string row;
    if (!(file >> row) || row.size() != static_cast<std::size_t>(kDrawingWidth)) return false;
    for (int x = 0; x < kDrawingWidth; ++x) {
      const char* digit = std::strchr(kHexDigits, row[x]);
      if (digit == nullptr || row[x] == '\0') return false;
      drawing.Set(x, y, static_cast<int>(digit - kHexDigits));
    }
  }
  return true;
}

bool ReadColour(std::istream& in, const std::string& name, int& colour) {
  std::string word;
  return in >> word >> colour && word == name && colour >= 0 && colour <= 15;
}

std::optional<RecoveryDrawing> Parse(const std::string& text, const std::string& workingDirectoryPath) {
  std::istringstream file(text);
  std::string line;
  if (!std::getline(file, line) || line != kFirstLine) return std::nullopt;
  if (!std::getline(file, line) || line != "directory " + workingDirectoryPath) return std::nullopt;
  RecoveryDrawing drawing;
  if (!ReadColour(file, "currentColour", drawing.currentColour) ||
      !ReadColour(file, "backgroundColour", drawing.drawing.background)) {
    return std::nullopt;
  }
  if (!ReadRows(file, drawing.drawing)) return std::nullopt;
  std::string word;
  if (!(file >> word)) return drawing;
  int count = 0, current = 0;
  std::string currentWord;
  if (word != "frames" || !(file >> count >> currentWord >> current) || currentWord != "current" || count < 2 ||
      count > kMaxSheetFrames || current < 0 || current >= count) {
    return std::nullopt;
  }
  drawing.frames.resize(static_cast<std::size_t>(count));
  for (Drawing& frame : drawing.frames) {
    frame.background = drawing.drawing.background;
    if (!ReadRows(file, frame)) return std::nullopt;
  }
  if (drawing.frames[static_cast<std::size_t>(current)] != drawing.drawing) return std::nullopt;
  drawing.currentFrame = current;
  return drawing;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `pid` names a process that no longer runs. A process of another
// user still runs (EPERM), and so does this one.
bool ProcessGone(long pid) {
  if (pid <= 0 || pid == getpid()) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The process id in a temporary's name "<copy>.recovery.new-<pid>[-<random>]",
// or 0 when the name is not of that form.
long TemporaryOwner(std::string_view name) {
  const std::size_t mark = name.find(kTemporaryMark);
  if (mark == std::string_view::npos) return 0;
  std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const std::size_t dash = rest.find('-');
  const std::string_view digits = rest.substr(0, dash);
  if (!AllDigits(digits)) return 0;
  long pid = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return pid;
}

// Opens (creating it, 0600) and locks a lock file without waiting. -1 when
// it cannot be had: held by a live editor, or not a regular file of ours.
int LockAt(int directoryFd, const std::string& name, bool& heldByAnother) {
  heldByAnother = false;
  const int fd = openat(directoryFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldByAnother = errno == EWOULDBLOCK;
    close(fd);
    return -1;
  }
  return fd;
}

std::string LockNameOf(const std::string& copyName) {
  return copyName.substr(0, copyName.size() - kCopyEnd.size()) + std::string(kLockEnd);
}

}  // namespace

std::string DefaultStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/pixmason";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] != '\0') {
    home = variable;
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/state/pixmason";
}

KeptCopy::~KeptCopy() { Release(); }

void KeptCopy::Release() {
  // Let go without an answer: the copy waits for a later start, which makes
  // a lock file of its own.
  if (lockFd_ < 0) return;
  unlinkat(directoryFd_, lockName_.c_str(), 0);
  close(std::exchange(lockFd_, -1));
}

KeptCopy::KeptCopy(KeptCopy&& other) noexcept { *this = std::move(other); }

KeptCopy& KeptCopy::operator=(KeptCopy&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    lockName_ = std::move(other.lockName_);
    lockFd_ = std::exchange(other.lockFd_, -1);
    directoryFd_ = other.directoryFd_;
    drawing_ = other.drawing_;
    modifiedNs_ = other.modifiedNs_;
  }
  return *this;
}

RecoveryStore::RecoveryStore(std::string stateDirectory, std::string workingDirectoryPath)
    : stateDirectory_(std::move(stateDirectory)), workingDirectoryPath_(std::move(workingDirectoryPath)) {
  // A relative --state-dir is taken from where the program started, once,
  // so the path it names on standard error holds from anywhere. (Not
  // std::filesystem::absolute: its first call maps in some 190 KB of the
  // shared C++ library's code, a tenth of the window's memory above a plain
  // SDL program, to join two strings.)
  if (!stateDirectory_.empty() && stateDirectory_.front() != '/') {
    char startDirectory[PATH_MAX];
    if (getcwd(startDirectory, sizeof startDirectory) != nullptr) {
      stateDirectory_ = std::string(startDirectory) + (startDirectory[1] == '\0' ? "" : "/") + stateDirectory_;
    }
  }
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(workingDirectoryPath_)));
  prefix_ = ReadablePart(workingDirectoryPath_) + "-" + hash;

  if (!MakeDirectories(stateDirectory_)) {
    problem_ = "cannot make " + stateDirectory_ + ": " + std::strerror(errno);
    return;
  }
  directory_ = std::make_unique<WorkingDirectory>(stateDirectory_);
  directoryFd_ = directory_->Fd();
  if (directoryFd_ < 0) {
    problem_ = "cannot open " + stateDirectory_ + ": " + std::strerror(directory_->OpenError());
    return;
  }
  // Whoever may write in the directory may put a file of their choosing
  // where the next start looks for a copy.
  struct stat info {};
  if (fstat(directoryFd_, &info) != 0) {
    problem_ = "cannot look at " + stateDirectory_ + ": " + std::strerror(errno);
  } else if (info.st_uid != geteuid()) {
    problem_ = "the state directory " + stateDirectory_ + " belongs to another user";
  } else if ((info.st_mode & S_IWOTH) != 0 && (info.st_mode & S_ISVTX) == 0) {
    problem_ = "others may write in the state directory " + stateDirectory_;
  }
}

RecoveryStore::RecoveryStore(RecoveryStore&& other) noexcept
    : stateDirectory_(std::move(other.stateDirectory_)),
      workingDirectoryPath_(std::move(other.workingDirectoryPath_)),
      prefix_(std::move(other.prefix_)),
      problem_(std::move(other.problem_)),
      directory_(std::move(other.directory_)),
      directoryFd_(std::exchange(other.directoryFd_, -1)),
      copyName_(std::move(other.copyName_)),
      lockName_(std::move(other.lockName_)),
      copyPath_(std::move(other.copyPath_)),
      lockFd_(std::exchange(other.lockFd_, -1)) {}

RecoveryStore::~RecoveryStore() {
  // The lock file goes with the lock; a copy left behind is found without
  // it (the next start makes a lock file of its own to offer it).
  if (lockFd_ >= 0) {
    unlinkat(directoryFd_, lockName_.c_str(), 0);
    close(lockFd_);
  }
}

std::string RecoveryStore::CopyName(long pid, unsigned serial) const {
  return prefix_ + "-" + std::to_string(pid) + "-" + std::to_string(serial) + std::string(kCopyEnd);
}

std::string RecoveryStore::CopyPathOf(long pid) const { return stateDirectory_ + "/" + CopyName(pid, 0); }

bool RecoveryStore::Claim() {
  if (!Usable()) return false;
  if (lockFd_ >= 0) return true;
  // Two editors in one process (tests) take serials 0, 1, ...; a name whose
  // copy is still there belongs to an editor that had this process id
  // before, and waits to be offered.
  for (unsigned serial = 0; serial < 1000; ++serial) {
    const std::string name = CopyName(getpid(), serial);
    struct stat info {};
    if (fstatat(directoryFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) continue;
    bool held = false;
    const int fd = LockAt(directoryFd_, LockNameOf(name), held);
    if (fd < 0) {
      if (held) continue;
      problem_ = "cannot make the lock file " + stateDirectory_ + "/" + LockNameOf(name) + ": " + std::strerror(errno);
      return false;
    }
    lockFd_ = fd;
    copyName_ = name;
    lockName_ = LockNameOf(name);
    copyPath_ = stateDirectory_ + "/" + name;
    break;
  }
  if (lockFd_ < 0) {
    problem_ = "no lock file to be had in " + stateDirectory_;
    return false;
  }
  // Temporaries of writes that were killed part way: the safe writer's, and
  // those of earlier versions, which nothing else would ever remove.
  RemoveStaleTemporaries(*directory_);
  const int listFd = openat(directoryFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DIR* listing = listFd >= 0 ? fdopendir(listFd) : nullptr) {
    while (const dirent* entry = readdir(listing)) {
      if (!ProcessGone(TemporaryOwner(entry->d_name))) continue;
      struct stat info {};
      if (fstatat(directoryFd_, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
        unlinkat(directoryFd_, entry->d_name, 0);
      }
    }
    closedir(listing);
  } else if (listFd >= 0) {
    close(listFd);
  }
  return true;
}

std::vector<std::string> RecoveryStore::CopyNames() const {
  std::vector<std::string> names;
  if (directoryFd_ < 0) return names;
  const int listFd = openat(directoryFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = listFd >= 0 ? fdopendir(listFd) : nullptr;
  if (listing == nullptr) {
    if (listFd >= 0) close(listFd);
    return names;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix_) || !name.ends_with(kCopyEnd)) continue;
    // "<prefix>.recovery" (one copy per directory, as earlier versions kept
    // it) or "<prefix>-<pid>-<serial>.recovery".
    std::string_view middle = name.substr(prefix_.size(), name.size() - prefix_.size() - kCopyEnd.size());
    bool ours = middle.empty();
    if (!ours && middle.front() == '-') {
      middle.remove_prefix(1);
      const std::size_t dash = middle.find('-');
      ours = dash != std::string_view::npos && AllDigits(middle.substr(0, dash)) && AllDigits(middle.substr(dash + 1));
    }
    if (ours) names.emplace_back(name);
  }
  closedir(listing);
  return names;
}

std::optional<RecoveryDrawing> RecoveryStore::ReadAt(const std::string& name, std::int64_t* modifiedNs) const {
  // No link is followed and no FIFO waited on; only a regular file of a
  // copy's size is read, and no further than that.
  const int fd = openat(directoryFd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxCopyBytes) {
    text.resize(kMaxCopyBytes + 1);
    std::size_t done = 0;
    for (;;) {
      const ssize_t got = read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
      if (done == text.size()) break;
    }
    text.resize(done);
  }
  close(fd);
  if (text.empty() || text.size() > kMaxCopyBytes) return std::nullopt;
  if (modifiedNs != nullptr) {
    *modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  return Parse(text, workingDirectoryPath_);
}

std::vector<KeptCopy> RecoveryStore::Unclaimed() {
  std::vector<KeptCopy> copies;
  if (!Usable()) return copies;
  for (const std::string& name : CopyNames()) {
    if (name == copyName_) continue;
    // What is no copy gets no lock file either.
    if (!ReadAt(name, nullptr)) continue;
    KeptCopy copy;
    copy.name_ = name;
    copy.lockName_ = LockNameOf(name);
    bool held = false;
    copy.lockFd_ = LockAt(directoryFd_, copy.lockName_, held);
    if (copy.lockFd_ < 0) continue;  // its editor is still running
    copy.directoryFd_ = directoryFd_;
    // Read again under the lock: what is offered is what the lock covers.
    const std::optional<RecoveryDrawing> drawing = ReadAt(name, &copy.modifiedNs_);
    if (!drawing) continue;
    copy.drawing_ = *drawing;
    copies.push_back(std::move(copy));
  }
  std::sort(copies.begin(), copies.end(),
            [](const KeptCopy& a, const KeptCopy& b) { return a.modifiedNs_ > b.modifiedNs_; });
  return copies;
}

void RecoveryStore::Adopt(KeptCopy& copy) {
  if (copy.lockFd_ < 0 || lockFd_ < 0) return;
  renameat(directoryFd_, copy.name_.c_str(), directoryFd_, copyName_.c_str());
  unlinkat(directoryFd_, copy.lockName_.c_str(), 0);
  close(std::exchange(copy.lockFd_, -1));
}

void RecoveryStore::Drop(KeptCopy& copy) {
  if (copy.lockFd_ < 0) return;
  // The copy first, while its lock is held: a start that locks the lock
  // file afterwards finds no copy to offer.
  unlinkat(directoryFd_, copy.name_.c_str(), 0);
  unlinkat(directoryFd_, copy.lockName_.c_str(), 0);
  close(std::exchange(copy.lockFd_, -1));
}

bool RecoveryStore::Write(const RecoveryDrawing& drawing, std::string& error) const {
  if (lockFd_ < 0) {
    error = problem_.empty() ? "no copy claimed" : problem_;
    return false;
  }
  if (const FileResult failed = WriteFileSafely(*directory_, copyName_, Format(drawing, workingDirectoryPath_),
                                                StagedFile::NewFile::Private)) {
    error = failed->message + ": " + failed->detail;
    return false;
  }
  return true;
}

void RecoveryStore::Remove() const {
  if (lockFd_ >= 0) unlinkat(directoryFd_, copyName_.c_str(), 0);
}

std::vector<std::pair<std::string, RecoveryDrawing>> RecoveryStore::CopiesOnDisk() const {
  std::vector<std::pair<std::string, RecoveryDrawing>> copies;
  for (const std::string& name : CopyNames()) {
    if (std::optional<RecoveryDrawing> drawing = ReadAt(name, nullptr)) {
      copies.emplace_back(stateDirectory_ + "/" + name, *drawing);
    }
  }
  return copies;
}

}  // namespace pm
