#include "dos/windows_file_system.h"

#include <cwctype>

#include "console/cp437.h"
#include "dos/windows_names.h"
#include "dos/windows_open_files.h"
#include "dos/windows_retry.h"

namespace dos {

namespace {

void writeAll(HANDLE handle, std::string_view content, const std::string& name) {
  while (!content.empty()) {
    DWORD put = 0;
    if (!::WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &put, nullptr))
      throw windowsFailure(FileOp::Write, name, ::GetLastError());
    if (put == 0) throw windowsFailure(FileOp::Write, name, ERROR_WRITE_FAULT);
    content.remove_prefix(put);
  }
}

// Writes `content` into the new or emptied file of `handle` and closes it; a
// failure removes the file, since half of it would read back as a wrong one.
void writeWhole(HANDLE handle, const std::wstring& path, std::string_view content, const std::string& name) {
  try {
    writeAll(handle, content, name);
  } catch (const Failure&) {
    ::CloseHandle(handle);
    ::DeleteFileW(path.c_str());
    throw;
  }
  if (!::CloseHandle(handle)) {
    DWORD error = ::GetLastError();
    ::DeleteFileW(path.c_str());
    throw windowsFailure(FileOp::Close, name, error);
  }
}

// Removes the entry at `path` (`attributes` as found): a link goes itself,
// never its target. A read-only file goes as it does on POSIX, where only the
// directory's permission counts. A hold of another program is waited out
// briefly; a file that is gone meanwhile is no failure.
void removeEntry(const std::wstring& path, DWORD attributes, FileOp op, const std::string& name) {
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) {
    DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(path.c_str(), writable == 0 ? FILE_ATTRIBUTE_NORMAL : writable);
  }
  const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  DWORD error = triedBriefly(
      [&]() -> DWORD {
        BOOL removed = directory ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str());
        return removed ? 0 : ::GetLastError();
      },
      heldOrRemovalPending);
  if (error == 0 || error == ERROR_FILE_NOT_FOUND) return;
  if (readOnly) ::SetFileAttributesW(path.c_str(), attributes);  // left as it was found
  throw windowsFailure(op, name, error);
}

// The file at `path` opened for writing and cut to nothing, when it is a
// regular file of its own that may be written: not read-only, no link, one
// name. INVALID_HANDLE_VALUE when it is anything else, or cannot be opened so.
HANDLE openInPlace(const std::wstring& path) {
  constexpr DWORD kNotInPlace = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kNotInPlace)) return INVALID_HANDLE_VALUE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  triedBriefly(
      [&]() -> DWORD {
        handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        return handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
      },
      heldOrRemovalPending);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_END_OF_FILE_INFO end{};
  bool own = ::GetFileInformationByHandle(handle, &info) && !(info.dwFileAttributes & kNotInPlace) &&
             ::GetFileType(handle) == FILE_TYPE_DISK && info.nNumberOfLinks == 1;
  if (!own || !::SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) {
    ::CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// The locked byte: past the end of any file this program reads.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

class WindowsFileLock : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE handle) : handle_(handle) {}
  ~WindowsFileLock() override { ::CloseHandle(handle_); }  // closing the handle frees the lock
  WindowsFileLock(const WindowsFileLock&) = delete;
  WindowsFileLock& operator=(const WindowsFileLock&) = delete;

 private:
  HANDLE handle_;
};

}  // namespace

void* WindowsFileSystem::openExisting(const std::string& name, Access access) {
  DWORD error = 0;
  HANDLE handle = openRegularFile(windowsPath(currentDirectory_, name, FileOp::Open), access, error);
  if (handle == INVALID_HANDLE_VALUE) throw windowsFailure(FileOp::Open, name, error);
  return handle;
}

std::unique_ptr<RecordFile> WindowsFileSystem::openRecords(const std::string& name, std::size_t recordLength,
                                                           Access access) {
  return makeWindowsRecordFile(openExisting(name, access), name, recordLength);
}

std::optional<std::uint64_t> WindowsFileSystem::probeLength(const std::string& name, Access access) {
  DWORD error = 0;
  HANDLE handle = openRegularFile(windowsPath(currentDirectory_, name, FileOp::Open), access, error);
  if (handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (handle == INVALID_HANDLE_VALUE) throw windowsFailure(FileOp::Open, name, error);
  auto file = makeWindowsRecordFile(handle, name, 1);
  std::uint64_t length = file->length();
  file->close();
  return length;
}

std::unique_ptr<TextFile> WindowsFileSystem::openText(const std::string& name) {
  return makeWindowsTextFile(openExisting(name, Access::Read), name);
}

void WindowsFileSystem::replaceFile(const std::string& name, std::string_view content) {
  std::wstring path = windowsPath(currentDirectory_, name, FileOp::Create);
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      throw windowsFailure(FileOp::Create, name, ERROR_ACCESS_DENIED);
    removeEntry(path, attributes, FileOp::Create, name);
  }
  // A removal another program's hold keeps pending shows here as a file
  // that is still there.
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = triedBriefly(
      [&]() -> DWORD {
        handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        return handle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
      },
      [](DWORD failed) { return heldOrRemovalPending(failed) || failed == ERROR_FILE_EXISTS; });
  if (handle == INVALID_HANDLE_VALUE) throw windowsFailure(FileOp::Create, name, error);
  writeWhole(handle, path, content, name);
}

void WindowsFileSystem::rewriteFile(const std::string& name, std::string_view content) {
  std::wstring path = windowsPath(currentDirectory_, name, FileOp::Create);
  HANDLE handle = openInPlace(path);
  if (handle == INVALID_HANDLE_VALUE) return replaceFile(name, content);
  writeWhole(handle, path, content, name);
}

std::string WindowsFileSystem::shownName(const std::string& name) const {
  // A folder typed with a closing "/" gets a "\\" as well: one shows. A
  // network name keeps the two it begins with.
  std::string shown;
  for (char c : name) {
    if (c == '/') c = '\\';
    if (c == '\\' && shown.size() > 1 && shown.back() == '\\') continue;
    shown += c;
  }
  return shown;
}

void WindowsFileSystem::appendFile(const std::string& name, std::string_view content) {
  std::wstring path = windowsPath(currentDirectory_, name, FileOp::Create);
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw windowsFailure(FileOp::Open, name, ::GetLastError());
  try {
    // The reparse point itself was opened, never what it names: a link or a
    // junction is refused here, as are devices and files of several names.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) throw windowsFailure(FileOp::Open, name, ::GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
      throw Failure(FileOp::Write, name, "it is a symbolic link, which is never followed");
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || ::GetFileType(handle) != FILE_TYPE_DISK)
      throw Failure(FileOp::Write, name, "it is no regular file");
    if (info.nNumberOfLinks != 1)
      throw Failure(FileOp::Write, name, "it has another name (a hard link)");
    writeAll(handle, content, name);
    if (!::FlushFileBuffers(handle)) throw windowsFailure(FileOp::Flush, name, ::GetLastError());
  } catch (const Failure&) {
    ::CloseHandle(handle);
    throw;
  }
  if (!::CloseHandle(handle)) throw windowsFailure(FileOp::Close, name, ::GetLastError());
}

void WindowsFileSystem::remove(const std::string& name) {
  std::wstring path = windowsPath(currentDirectory_, name, FileOp::Remove);
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw windowsFailure(FileOp::Remove, name, ERROR_ACCESS_DENIED);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!::DeleteFileW(path.c_str())) throw windowsFailure(FileOp::Remove, name, ::GetLastError());
    return;  // it came meanwhile, and went
  }
  removeEntry(path, attributes, FileOp::Remove, name);
}

// In code page 437, as names are typed; a character it lacks shows as "?".
std::string WindowsFileSystem::workingDirectory() {
  if (currentDirectory_.size() >= 2 && currentDirectory_[1] == ':') return currentDirectory_;
  std::wstring path(32768, L'\0');
  DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data());
  if (length == 0 || length >= path.size()) return currentDirectory_;
  path.resize(length);
  std::string named;
  for (wchar_t unit : path) named += static_cast<char>(console::cp437::fromUnicode(unit).value_or('?'));
  if (!currentDirectory_.empty()) named += "\\" + currentDirectory_;
  return named;
}

namespace {

class WindowsMutexLock : public FileLock {
 public:
  explicit WindowsMutexLock(HANDLE mutex) : mutex_(mutex) {}
  ~WindowsMutexLock() override {
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }
  WindowsMutexLock(const WindowsMutexLock&) = delete;
  WindowsMutexLock& operator=(const WindowsMutexLock&) = delete;

 private:
  HANDLE mutex_;
};

// "Local\\notein-folder-" and a digest of the folder's full path in capitals.
std::wstring folderMutexName(const std::wstring& folder) {
  std::wstring full(32768, L'\0');
  DWORD length = ::GetFullPathNameW(folder.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) full = folder;
  else full.resize(length);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  for (wchar_t& unit : full) unit = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(unit)));
  std::uint64_t digest = 0xcbf29ce484222325ull;
  for (wchar_t unit : full) digest = (digest ^ static_cast<std::uint16_t>(unit)) * 0x100000001b3ull;
  wchar_t hex[17];
  for (int i = 15; i >= 0; --i, digest >>= 4) hex[i] = L"0123456789abcdef"[digest & 15];
  hex[16] = L'\0';
  return std::wstring(L"Local\\notein-folder-") + hex;
}

}  // namespace

std::unique_ptr<FileLock> WindowsFileSystem::tryLockWorkingDirectory() {
  std::wstring folder = L".";
  try {
    std::wstring file = windowsPath(currentDirectory_, "X", FileOp::Create);  // a name in it, for its folder
    std::size_t cut = file.find_last_of(L"\\/");
    if (cut != std::wstring::npos) folder = file.substr(0, cut + 1);
  } catch (const Failure&) {
    return std::make_unique<FileLock>();
  }
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, folderMutexName(folder).c_str());
  if (mutex == nullptr) return std::make_unique<FileLock>();
  DWORD waited = ::WaitForSingleObject(mutex, 0);
  // An abandoned mutex is one a copy that was ended held: it is ours now.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return std::make_unique<WindowsMutexLock>(mutex);
  ::CloseHandle(mutex);
  if (waited == WAIT_TIMEOUT) return nullptr;
  return std::make_unique<FileLock>();
}

std::unique_ptr<FileLock> WindowsFileSystem::tryLock(const std::string& name) {
  HANDLE handle = openExisting(name, Access::Read);
  OVERLAPPED place{};
  place.OffsetHigh = kLockOffsetHigh;
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place))
    return std::make_unique<WindowsFileLock>(handle);
  DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return nullptr;
  throw windowsFailure(FileOp::Lock, name, error);
}

}  // namespace dos
