#include <fcntl.h>
#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

#include "dos/posix_file_system.h"
#include "failure_of.h"

using namespace dos;
namespace fs = std::filesystem;

namespace {

// A scratch directory that is the current directory of the file system under
// test.
class PosixFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dos-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    files = PosixFileSystem(root.string());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  void put(const std::string& relative, std::string_view content) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << content;
  }
  std::string contents(const std::string& relative) {
    std::ifstream in(root / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries(const std::string& relative = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / relative)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> lines(const std::string& name) {
    auto text = files.openText(name);
    std::vector<std::string> result;
    while (!text->atEnd()) result.push_back(text->readLine());
    text->close();
    return result;
  }

  fs::path root;
  PosixFileSystem files;
};

}  // namespace

TEST_F(PosixFiles, EverySpellingOfANameFindsTheFileAsStored) {
  put("PAF/INDIV2.DAT", std::string(184, 'i'));
  std::string absolute = "C:" + root.string() + "\\pAF\\Indiv2.dat";
  std::replace(absolute.begin(), absolute.end(), '/', '\\');
  // A drive prefix means nothing here; an absolute name starts at the root.
  for (const std::string& name : {std::string("c:paf\\indiv2.dat"), absolute}) {
    EXPECT_EQ(files.probeLength(name, Access::ReadWrite), 184u) << name;
    auto records = files.openRecords(name, 92, Access::Read);
    EXPECT_EQ(records->read(2), Bytes(92, 'i')) << name;
    records->close();
  }
}

TEST_F(PosixFiles, ANameAsTypedWinsOverOneDifferingInCase) {
  put("data.txt", "lower\n");
  put("DATA.TXT", "upper\n");
  put("Data.Txt", "mixed\n");
  EXPECT_EQ(lines("data.txt"), std::vector<std::string>{"lower"});
  EXPECT_EQ(lines("Data.Txt"), std::vector<std::string>{"mixed"});
  EXPECT_EQ(lines("dATA.tXT"), std::vector<std::string>{"upper"});  // first in byte order
}

// Names are typed in code page 437 (0x81 is ü, 0x9A is Ü); the system spells
// them in UTF-8, or an older copy holds the raw bytes.
TEST_F(PosixFiles, ANameWithAccentedLettersFindsItsUtf8SpellingFirstThenItsRawBytes) {
  put("Briefe/M\xC3\xBCller.txt", "utf8\n");
  EXPECT_EQ(lines("briefe\\M\x81ller.txt"), std::vector<std::string>{"utf8"});
  EXPECT_EQ(lines("BRIEFE\\M\x9ALLER.TXT"), std::vector<std::string>{"utf8"});
  put("Briefe/M\x81ller.txt", "raw\n");
  EXPECT_EQ(lines("Briefe\\M\x81ller.txt"), std::vector<std::string>{"utf8"});  // the system's spelling wins
  put("Rohe/Jos\x82.txt", "raw only\n");
  EXPECT_EQ(lines("rohe\\Jos\x82.txt"), std::vector<std::string>{"raw only"});
  EXPECT_EQ(lines("rohe\\JOS\x90.TXT"), std::vector<std::string>{"raw only"});
  put("\xC3\x96rebro/Notes.txt", "in an accented directory\n");
  EXPECT_EQ(lines("\x94rebro\\notes.txt"), std::vector<std::string>{"in an accented directory"});
  EXPECT_EQ(files.probeLength("M\x81ller.txt", Access::Read), std::nullopt);
  // A name given in UTF-8 (from the command line) compares the same way, and
  // only its own letters match: ä is not å.
  EXPECT_EQ(lines("Briefe/M\xC3\x9CLLER.TXT"), std::vector<std::string>{"utf8"});
  put("Post/M\xC3\xA5ller.txt", "aa\n");
  EXPECT_EQ(files.probeLength("Post/M\xC3\xA4ller.txt", Access::Read), std::nullopt);
  EXPECT_EQ(lines("post/M\xC3\x85LLER.txt"), std::vector<std::string>{"aa"});
  // A name the system spells with its accents apart (u and U+0308, as files
  // named on a Mac are) is found as typed whole, in code page 437 or UTF-8.
  put("Mac/Bj\xC3\xB6rk/Mu\xCC\x88ller Jose\xCC\x81.txt", "decomposed\n");
  EXPECT_EQ(lines("mac/bj\x94rk/M\x81ller Jos\x82.txt"), std::vector<std::string>{"decomposed"});
  EXPECT_EQ(lines("Mac/Bj\xC3\xB6rk/M\xC3\x9CLLER JOS\xC3\x89.TXT"), std::vector<std::string>{"decomposed"});
}

TEST_F(PosixFiles, ANewFileTypedWithAccentedLettersIsCreatedInUtf8AndAUtf8NameStaysAsItIs) {
  files.replaceFile("Ren\x82.txt", "typed");
  files.replaceFile("Ren\xC3\xA9" "e.txt", "from the command line");
  EXPECT_EQ(entries(), (std::vector<std::string>{"Ren\xC3\xA9.txt", "Ren\xC3\xA9" "e.txt"}));
  EXPECT_EQ(contents("Ren\xC3\xA9.txt"), "typed");
}

TEST_F(PosixFiles, ALinkToNothingIsNoFileAndNothingIsCreated) {
  fs::create_directory(root / "PAF");
  fs::create_symlink(root / "nowhere", root / "PAF" / "LINKED.DAT");
  EXPECT_EQ(files.probeLength("paf\\linked.dat", Access::ReadWrite), std::nullopt);
  EXPECT_EQ(entries("PAF"), std::vector<std::string>{"LINKED.DAT"});
  EXPECT_FALSE(fs::exists(root / "nowhere"));
}

TEST_F(PosixFiles, APipeIsNoFileAndNothingWaitsOnIt) {
  ::mkfifo((root / "PIPE.DAT").c_str(), 0644);
  Failure failure = failureOf([&] { files.probeLength("pipe.dat", Access::Read); });
  EXPECT_EQ(failure.fileOp, FileOp::Open);
  EXPECT_EQ(failure.name, "pipe.dat");
  EXPECT_EQ(failureOf([&] { files.openText("pipe.dat"); }).fileOp, FileOp::Open);
}

namespace {

// Runs `check` in a child process without root's right to write anywhere, as
// a user whose read-only files stay read-only. False when that is impossible.
bool runUnprivileged(const std::function<bool()>& check) {
  pid_t child = ::fork();
  if (child == 0) {
    bool dropped = ::getuid() != 0 || (::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0);
    ::_exit(!dropped ? 2 : check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return true;
}

}  // namespace

TEST_F(PosixFiles, AReadOnlyFileIsRefusedForWritingButReadsFine) {
  put("PAF/INDIV2.DAT", std::string(92, 'h'));
  fs::permissions(root, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  fs::permissions(root / "PAF", fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  ::chmod((root / "PAF" / "INDIV2.DAT").c_str(), 0444);
  bool ran = runUnprivileged([this] {
    bool refused = false;
    try {
      files.probeLength("paf\\indiv2.dat", Access::ReadWrite);
    } catch (const Failure& failure) {
      refused = failure.fileOp == FileOp::Open && failure.name == "paf\\indiv2.dat";
    }
    bool openRefused = false;
    try {
      files.openRecords("paf\\indiv2.dat", 92, Access::ReadWrite);
    } catch (const Failure& failure) {
      openRefused = failure.fileOp == FileOp::Open;
    }
    return refused && openRefused && files.probeLength("paf\\indiv2.dat", Access::Read) == 92u &&
           files.openRecords("paf\\indiv2.dat", 92, Access::Read)->read(1) == Bytes(92, 'h');
  });
  if (!ran) GTEST_SKIP() << "cannot give up root's rights here";
}

TEST_F(PosixFiles, ReplacingAFileKeepsItsStoredSpelling) {
  put("REPEAT.$$$", "a much longer earlier record\r\n");
  files.replaceFile("repeat.$$$", "\"x\",1\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"REPEAT.$$$"});
  EXPECT_EQ(contents("REPEAT.$$$"), "\"x\",1\r\n");
}

TEST_F(PosixFiles, ANewFileIsCreatedAsTypedInTheMatchedDirectory) {
  fs::create_directory(root / "PAF");
  files.replaceFile("paf\\New.Txt", std::string_view("a\0b", 3));
  EXPECT_EQ(entries("PAF"), std::vector<std::string>{"New.Txt"});
  EXPECT_EQ(contents("PAF/New.Txt"), std::string("a\0b", 3));
  EXPECT_EQ(fs::status(root / "PAF" / "New.Txt").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(PosixFiles, ReplacingALinkReplacesTheLinkNotItsTarget) {
  put("OUTSIDE.TXT", "keep me");
  fs::create_symlink(root / "OUTSIDE.TXT", root / "REPEAT.$$$");
  fs::create_symlink(root / "MADE-BY-LINK", root / "DANGLING.$$$");
  files.replaceFile("REPEAT.$$$", "new");
  files.replaceFile("dangling.$$$", "new too");
  EXPECT_FALSE(fs::is_symlink(root / "REPEAT.$$$"));
  EXPECT_EQ(contents("REPEAT.$$$"), "new");
  EXPECT_EQ(contents("OUTSIDE.TXT"), "keep me");
  EXPECT_EQ(contents("DANGLING.$$$"), "new too");
  EXPECT_FALSE(fs::exists(root / "MADE-BY-LINK"));
}

// A file is rewritten in place only where it is a writable regular file of
// one name: the same file stays (a program holding it sees the new content);
// a link, a second name, a read-only file and a pipe are replaced, and
// nothing is written through them.
TEST_F(PosixFiles, RewritingInPlaceKeepsTheFileAndReplacesAnythingElse) {
  put("REPEAT.$$$", "a much longer earlier record\r\n");
  std::ifstream holder(root / "REPEAT.$$$", std::ios::binary);
  struct stat was {};
  ASSERT_EQ(::stat((root / "REPEAT.$$$").c_str(), &was), 0);
  files.rewriteFile("repeat.$$$", "\"x\",1\r\n");
  struct stat now {};
  ASSERT_EQ(::stat((root / "REPEAT.$$$").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(entries(), std::vector<std::string>{"REPEAT.$$$"});
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(holder), {}), "\"x\",1\r\n");

  put("OUTSIDE.TXT", "keep me");
  fs::create_symlink(root / "OUTSIDE.TXT", root / "LINKED.$$$");
  fs::create_hard_link(root / "OUTSIDE.TXT", root / "HARD.$$$");
  put("READONLY.$$$", "left over");
  fs::permissions(root / "READONLY.$$$", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(::mkfifo((root / "PIPE.$$$").c_str(), 0600), 0);
  for (const char* name : {"LINKED.$$$", "HARD.$$$", "READONLY.$$$", "PIPE.$$$"}) {
    SCOPED_TRACE(name);
    files.rewriteFile(name, "new");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / name)));
    EXPECT_EQ(contents(name), "new");
    EXPECT_EQ(fs::hard_link_count(root / name), 1u);
  }
  EXPECT_EQ(contents("OUTSIDE.TXT"), "keep me");
  EXPECT_EQ(fs::hard_link_count(root / "OUTSIDE.TXT"), 1u);
}

// A log is added to only as a regular file of one name: a symbolic link (to
// a file or to nothing), a hard link, a directory and a pipe are refused,
// and nothing is written through them.
TEST_F(PosixFiles, AnAddedLineGoesOnlyIntoARegularFileOfItsOwn) {
  put("OUTSIDE.LOG", "kept\r\n");
  fs::create_symlink(root / "OUTSIDE.LOG", root / "LINKED.LOG");
  fs::create_symlink(root / "NOWHERE.LOG", root / "DANGLING.LOG");
  fs::create_hard_link(root / "OUTSIDE.LOG", root / "HARD.LOG");
  fs::create_directory(root / "DIRECTORY.LOG");
  ASSERT_EQ(::mkfifo((root / "PIPE.LOG").c_str(), 0600), 0);
  for (const char* name : {"LINKED.LOG", "DANGLING.LOG", "HARD.LOG", "DIRECTORY.LOG", "PIPE.LOG"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(files.appendFile(name, "line\r\n"), dos::Failure);
  }
  EXPECT_EQ(contents("OUTSIDE.LOG"), "kept\r\n");
  EXPECT_FALSE(fs::exists(root / "NOWHERE.LOG"));
  files.appendFile("OWN.LOG", "one\r\n");
  files.appendFile("own.log", "two\r\n");
  EXPECT_EQ(contents("OWN.LOG"), "one\r\ntwo\r\n");
}

TEST_F(PosixFiles, NamesAreShownWithTheSlash) {
  EXPECT_EQ(files.shownName("/home/ann/letters\\de.txt"), "/home/ann/letters/de.txt");
  EXPECT_EQ(files.shownName("PAF\\NOTES\\x.txt"), "PAF/NOTES/x.txt");
  EXPECT_EQ(files.shownName("/home/ann/letters/\\de.txt"), "/home/ann/letters/de.txt");
  // A name typed in code page 437 is shown as the system spells it, in UTF-8;
  // one from the command line, in UTF-8 already, as it is.
  EXPECT_EQ(files.shownName("TEXT\\M\x81ller.txt"), "TEXT/M\xC3\xBCller.txt");
  EXPECT_EQ(files.shownName("TEXT/M\xC3\xBCller.txt"), "TEXT/M\xC3\xBCller.txt");
}

TEST(PosixFilesInTheProcessDirectory, RelativeNamesStartAtTheCurrentDirectory) {
  PosixFileSystem files;
  EXPECT_EQ(files.probeLength("C:no-such-file-here.dat", Access::Read), std::nullopt);
  EXPECT_TRUE(files.probeLength("\\proc\\self\\STATUS", Access::Read).has_value());
}

TEST_F(PosixFiles, AFoundNameServesUntilItsFileGoesAndThenFailsAsAFreshLookup) {
  put("PAF/INDIV2.DAT", std::string(92, 'i'));
  EXPECT_EQ(files.probeLength("paf\\indiv2.dat", Access::ReadWrite), 92u);
  fs::rename(root / "PAF" / "INDIV2.DAT", root / "PAF" / "Indiv2.Dat");
  EXPECT_EQ(files.probeLength("paf\\indiv2.dat", Access::ReadWrite), 92u);  // found again, as stored now
  fs::remove(root / "PAF" / "Indiv2.Dat");
  fs::remove(root / "PAF");
  Failure failure = failureOf([&] { files.openRecords("paf\\indiv2.dat", 92, Access::Read); });
  EXPECT_EQ(failure.fileOp, FileOp::Open);
  EXPECT_EQ(std::string(failure.what()), "paf\\indiv2.dat: path not found");
}

TEST_F(PosixFiles, ARemovedFileIsMadeAgainAtItsPlaceAndAnotherThereIsReplacedAfterAFreshLookup) {
  put("repeat.$$$", "old");
  files.replaceFile("REPEAT.$$$", "one");
  files.remove("REPEAT.$$$");
  files.replaceFile("REPEAT.$$$", "two");
  EXPECT_EQ(entries(), std::vector<std::string>{"repeat.$$$"});
  EXPECT_EQ(lines("REPEAT.$$$"), std::vector<std::string>{"two"});
  files.remove("REPEAT.$$$");
  put("repeat.$$$", "other");  // made by someone else in the meantime
  files.replaceFile("REPEAT.$$$", "three");
  EXPECT_EQ(entries(), std::vector<std::string>{"repeat.$$$"});
  EXPECT_EQ(contents("repeat.$$$"), "three");
}


// A text opened again at its kept path is not looked at first: whatever has
// taken its place since fails or ends on the first read, and nothing waits.
TEST_F(PosixFiles, AKeptTextPathTakenByADirectoryOrAPipeFailsOrEndsWithoutWaiting) {
  put("NOTES.TXT", "a line\r\n");
  EXPECT_EQ(lines("notes.txt"), std::vector<std::string>{"a line"});
  fs::remove(root / "NOTES.TXT");
  fs::create_directory(root / "NOTES.TXT");
  EXPECT_EQ(failureOf([&] { lines("notes.txt"); }).fileOp, FileOp::ReadLine);
  fs::remove(root / "NOTES.TXT");
  ASSERT_EQ(::mkfifo((root / "NOTES.TXT").c_str(), 0644), 0);
  EXPECT_EQ(lines("notes.txt"), std::vector<std::string>{});
  // A fresh lookup of the same name is refused at once, as before.
  PosixFileSystem fresh(root.string());
  EXPECT_EQ(failureOf([&] { fresh.openText("notes.txt"); }).fileOp, FileOp::Open);
}

#ifdef __linux__
namespace {

// From here on this process's statx fails with `error`, as a container's
// system call filter or an old kernel makes it; fstat still works.
bool refuseStatxWith(int error) {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program {static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// Where statx is refused (a filter that answers EPERM or EACCES, a kernel
// without it), REPEAT.$$$ is still looked at, with fstat, and written in
// place: a program holding it sees the new record.
TEST_F(PosixFiles, WithoutStatxAFileIsStillRewrittenInPlace) {
  for (int error : {EPERM, EACCES, ENOSYS}) {
    SCOPED_TRACE(error);
    put("REPEAT.$$$", "an earlier record\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ifstream holder(root / "REPEAT.$$$", std::ios::binary);
      if (!refuseStatxWith(error)) ::_exit(2);
      try {
        files.rewriteFile("repeat.$$$", "new\r\n");
      } catch (...) {
        ::_exit(3);
      }
      const std::string held(std::istreambuf_iterator<char>(holder), {});
      ::_exit(held == "new\r\n" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: replaced, not written in place; 2: no filter; 3: the write failed";
    EXPECT_EQ(contents("REPEAT.$$$"), "new\r\n");
  }
}
#endif
