// Saves that lose no earlier file and leave nothing behind: two files put in
// place together or not at all, a replaced file's mode, owner and group,
// temporaries of killed runs cleaned up, a killed pair put back, and, through
// the real executable, a write-protected file, a directory in the way of the
// second file, a pair killed between its exchanges, a file-size limit and the
// directory sync after the rename.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/formats/safe_file_write.h"
#include "platform/fatal_error.h"
#include "support/pixmason_process.h"
#include "support/scratch_directory.h"
#include "support/tiny_disk.h"
#include "support/whole_file.h"

namespace pm::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id of a process that has ended: a child that exits at once, reaped.
pid_t GoneProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

std::string TemporaryName(const std::string& fileName, long pid, int serial) {
  return "." + fileName + ".pixmason-" + std::to_string(pid) + "-" + std::to_string(serial);
}

TEST(SaveSafety, TwoFilesGoInPlaceTogetherOrNotAtAll) {
  struct Case {
    const char* what;
    bool oldImage;       // a CAT.img exists before the save
    bool directoryLate;  // a directory takes CAT.bas's place after both are written
  };
  const Case cases[] = {
      {"both replaced", true, false},
      {"both new", false, false},
      {"second fails, first replaced", true, true},
      {"second fails, first new", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch("save_together");
    if (c.oldImage) WriteWholeFile(scratch.File("CAT.img"), "old image");
    if (!c.directoryLate) WriteWholeFile(scratch.File("CAT.bas"), "old program");
    const std::vector<std::string> before = Entries(scratch.Path());

    std::vector<StagedFile> staged(2);
    ASSERT_FALSE(StagedFile::Stage(scratch.Directory(), "CAT.img", "new image", staged[0]));
    ASSERT_FALSE(StagedFile::Stage(scratch.Directory(), "CAT.bas", "new program", staged[1]));
    if (c.directoryLate) fs::create_directory(scratch.File("CAT.bas"));
    const FileResult result = PutFilesInPlace(staged);
    staged.clear();

    if (!c.directoryLate) {
      ASSERT_FALSE(result) << result->detail;
      EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img")), "new image");
      EXPECT_EQ(ReadWholeFile(scratch.File("CAT.bas")), "new program");
      EXPECT_EQ(Entries(scratch.Path()), (std::vector<std::string>{"CAT.bas", "CAT.img"}));
      continue;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->message, kBadFileMode);
    EXPECT_TRUE(fs::is_empty(scratch.File("CAT.bas")));
    if (c.oldImage) {
      EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img")), "old image");
    }
    std::vector<std::string> expected = before;
    expected.push_back("CAT.bas");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(scratch.Path()), expected) << "the old files exactly, no temporary";
  }
}

TEST(SaveSafety, AReplacedFileKeepsItsModeOwnerAndGroup) {
  ScratchDirectory scratch("save_owner");
  WriteWholeFile(scratch.File("CAT.img"), "old");
  ASSERT_EQ(chmod(scratch.File("CAT.img").c_str(), 0640), 0);
  const passwd* nobody = getpwnam("nobody");
  const bool root = geteuid() == 0 && nobody != nullptr;
  if (root) {
    ASSERT_EQ(chown(scratch.File("CAT.img").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  struct stat old {};
  ASSERT_EQ(stat(scratch.File("CAT.img").c_str(), &old), 0);

  ASSERT_FALSE(WriteFileSafely(scratch.Directory(), "CAT.img", "new"));
  struct stat now {};
  ASSERT_EQ(stat(scratch.File("CAT.img").c_str(), &now), 0);
  EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img")), "new");
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  EXPECT_EQ(now.st_uid, old.st_uid);
  EXPECT_EQ(now.st_gid, old.st_gid);
  if (!root) GTEST_SKIP() << "mode checked; keeping another user's ownership needs root";
}

TEST(SaveSafety, OnlyTemporariesOfGoneProcessesAreRemoved) {
  ScratchDirectory scratch("save_stale");
  const pid_t gone = GoneProcessId();
  struct Entry {
    std::string name;
    bool removedBySavingCat;  // by the next save of CAT.img
    bool removedAtStart;      // by the clean-up a run does when it starts
  };
  const std::vector<Entry> entries = {
      {TemporaryName("CAT.img", gone, 0), true, true},
      {TemporaryName("CAT.img", gone, 12), true, true},
      {TemporaryName("DOG.img", gone, 3), false, true},
      {TemporaryName("CAT.img", getpid(), 7), false, false},  // this process still runs
      {TemporaryName("CAT.img", 1, 0), false, false},         // and so does process 1
      {".CAT.img.pixmason-" + std::to_string(gone) + "-x", false, false},
      {".CAT.img.pixmason-" + std::to_string(gone), false, false},
      {"CAT.img.pixmason-" + std::to_string(gone) + "-0", false, false},  // not hidden: a user's file
      {".CAT.img.other-" + std::to_string(gone) + "-0", false, false},
  };
  for (const Entry& entry : entries) WriteWholeFile(scratch.File(entry.name), "left over");
  const std::string directoryName = TemporaryName("CAT.img", gone, 99);
  fs::create_directory(scratch.File(directoryName));

  ASSERT_FALSE(WriteFileSafely(scratch.Directory(), "CAT.img", "new"));
  for (const Entry& entry : entries)
    EXPECT_EQ(!fs::exists(scratch.File(entry.name)), entry.removedBySavingCat) << entry.name;
  RemoveStaleTemporaries(scratch.Directory());
  for (const Entry& entry : entries)
    EXPECT_EQ(!fs::exists(scratch.File(entry.name)), entry.removedAtStart) << entry.name;
  EXPECT_TRUE(fs::is_directory(scratch.File(directoryName))) << "only regular files are removed";
}

// A record left by a process killed while putting CAT.img and CAT.bas in
// place: the clean-up puts back the old pair, whether one or both new files
// were in place; an old file in a state the record does not explain is kept
// as NAME~, never removed.
TEST(SaveSafety, AKilledPairIsPutBackFromItsRecord) {
  struct Case {
    const char* what;
    bool programPlaced;  // CAT.bas's exchange happened too
    bool imageChanged;   // something else took CAT.img's name since
  };
  const Case cases[] = {
      {"killed between the exchanges", false, false},
      {"killed after both", true, false},
      {"image changed since", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch("save_record");
    const pid_t gone = GoneProcessId();
    const std::string imageTemp = TemporaryName("CAT.img", gone, 0), programTemp = TemporaryName("CAT.bas", gone, 1);
    WriteWholeFile(scratch.File("CAT.img"), "old image");
    WriteWholeFile(scratch.File("CAT.bas"), "old program");
    WriteWholeFile(scratch.File(imageTemp), "new image");
    WriteWholeFile(scratch.File(programTemp), "new program");
    std::string record;
    for (const auto& [temp, name] : {std::pair{imageTemp, "CAT.img"}, std::pair{programTemp, "CAT.bas"}}) {
      struct stat info {};
      ASSERT_EQ(stat(scratch.File(temp).c_str(), &info), 0);
      record += std::to_string(info.st_ino) + "\t1\t" + temp + "\t" + name + "\n";
    }
    WriteWholeFile(scratch.File(TemporaryName("CAT.img", gone, 2) + ".undo"), record);
    const auto exchange = [&](const std::string& temp, const char* name) {
      ASSERT_EQ(renameat2(AT_FDCWD, scratch.File(temp).c_str(), AT_FDCWD, scratch.File(name).c_str(), RENAME_EXCHANGE),
                0);
    };
    exchange(imageTemp, "CAT.img");
    if (c.programPlaced) exchange(programTemp, "CAT.bas");
    if (c.imageChanged) {
      WriteWholeFile(scratch.File("OTHER"), "someone else's");
      fs::rename(scratch.File("OTHER"), scratch.File("CAT.img"));
    }

    RemoveStaleTemporaries(scratch.Directory());
    EXPECT_EQ(ReadWholeFile(scratch.File("CAT.bas")), "old program");
    if (c.imageChanged) {
      EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img~")), "old image");
      EXPECT_EQ(Entries(scratch.Path()), (std::vector<std::string>{"CAT.bas", "CAT.img", "CAT.img~"}));
    } else {
      EXPECT_EQ(ReadWholeFile(scratch.File("CAT.img")), "old image");
      EXPECT_EQ(Entries(scratch.Path()), (std::vector<std::string>{"CAT.bas", "CAT.img"}));
    }
  }
}

// ---- Through the real executable ----

// No NUL in it, so it reads whole in a failure message.
constexpr const char* kEarlier = "\xFD\x3C\x1F\x01\x02\x10\x01 an earlier image file";

// A save of a drawn cell as CAT with `option` ("A", "B" or "C") and the
// script ending at the menu.
std::string SaveScript(const std::string& option) {
  return "F2 Down Esc Space F10 F2 Esc \"" + option + "\" \"CAT\" Enter" + (option == "A" ? "" : " Enter");
}

// The executable run on `script` in `scratch`/work, wrapped in `wrapper`.
struct SaveRun {
  ProcessRun process;
  std::string work;  // the working directory
};
SaveRun RunSave(const ScratchDirectory& scratch, const std::string& script, std::vector<std::string> wrapper = {},
                const std::string& executable = "",
                const std::map<std::string, std::optional<std::string>>& environmentChanges = {}) {
  SaveRun run;
  run.work = scratch.File("work");
  WriteWholeFile(scratch.File("script"), script);
  ProcessOptions options;
  options.arguments = {"--headless", "--script", scratch.File("script")};
  options.directory = run.work;
  options.wrapper = std::move(wrapper);
  options.executable = executable;
  options.environmentChanges = environmentChanges;
  run.process = RunProcess(options);
  return run;
}

// A save keeps what protects the old file: its ACL (a named user's access,
// and a mask that is not the group's bits) and its user.* attributes, on a
// real tmpfs with setfacl's own ACL; the mode comes with them unchanged.
TEST(SaveSafetyExecutable, AReplacedFileKeepsItsAclAndAttributes) {
  if (access("/usr/bin/setfacl", X_OK) != 0) GTEST_SKIP() << "setfacl is not installed (Debian package acl)";
  ScratchDirectory scratch("save_acl");
  TinyDisk disk(scratch.Path(), "size=256k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs could be mounted here: " << disk.WhyNot();
  const std::string work = disk.Path() + "/work", cat = work + "/CAT.img";
  fs::create_directories(work);
  WriteWholeFile(cat, kEarlier);
  ASSERT_EQ(std::system(("setfacl -m u:nobody:rw,g::r,m::rw " + cat).c_str()), 0);
  ASSERT_EQ(setxattr(cat.c_str(), "user.origin", "drawn by hand", 13, 0), 0) << std::strerror(errno);
  const auto attribute = [](const std::string& path, const char* name) {
    std::string value(512, '\0');
    const ssize_t length = getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return value;
  };
  const std::string acl = attribute(cat, "system.posix_acl_access");
  ASSERT_FALSE(acl.empty());
  struct stat before {};
  ASSERT_EQ(stat(cat.c_str(), &before), 0);

  ProcessOptions options;
  options.arguments = {"--headless", "--script", "-"};
  options.standardInput = SaveScript("A");
  options.directory = work;
  const ProcessRun run = RunProcess(options);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_NE(ReadWholeFile(cat), kEarlier) << "the file was not saved over";
  struct stat after {};
  ASSERT_EQ(stat(cat.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode) << "the group bits show the ACL's mask, rw-, as before";
  EXPECT_EQ(attribute(cat, "system.posix_acl_access"), acl) << "the named user's access";
  EXPECT_EQ(attribute(cat, "user.origin"), "drawn by hand");
}

TEST(SaveSafetyExecutable, AWriteProtectedFileIsRefusedForAnOrdinaryUser) {
  ScratchDirectory scratch("save_write_protected");
  fs::create_directories(scratch.File("work"));
  WriteWholeFile(scratch.File("work/CAT.img"), kEarlier);
  ASSERT_EQ(chmod(scratch.File("work/CAT.img").c_str(), 0444), 0);
  std::vector<std::string> wrapper;
  std::string executable;
  if (geteuid() == 0) {
    // Root may write anything; the user who meets a 0444 file is an ordinary
    // one, so the run drops to nobody, who owns the directory and the file.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no user to drop to";
    for (const char* path : {"work", "work/CAT.img"}) {
      ASSERT_EQ(chown(scratch.File(path).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    // A copy nobody can run, wherever the build tree lies.
    executable = scratch.File("pixmason");
    fs::copy_file(PM_PIXMASON, executable);
    ASSERT_EQ(chmod(executable.c_str(), 0755), 0);
    wrapper = {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid), "--regid=" + std::to_string(nobody->pw_gid),
               "--clear-groups", "--"};
  }
  const SaveRun run = RunSave(scratch, SaveScript("A"), wrapper, executable);
  EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  EXPECT_NE(run.process.standardError.find("Permission denied"), std::string::npos) << run.process.standardError;
  EXPECT_EQ(ReadWholeFile(scratch.File("work/CAT.img")), kEarlier);
  EXPECT_EQ(fs::status(scratch.File("work/CAT.img")).permissions(), fs::perms(0444));
  EXPECT_EQ(Entries(run.work), std::vector<std::string>{"CAT.img"});
}

TEST(SaveSafetyExecutable, BothFilesWithADirectoryInTheWayOfTheProgramKeepTheOldImage) {
  ScratchDirectory scratch("save_both_directory");
  fs::create_directories(scratch.File("work/CAT.bas"));
  WriteWholeFile(scratch.File("work/CAT.img"), kEarlier);
  const SaveRun run = RunSave(scratch, SaveScript("C"));
  EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  EXPECT_NE(run.process.standardError.find("Bad file mode"), std::string::npos) << run.process.standardError;
  EXPECT_EQ(ReadWholeFile(scratch.File("work/CAT.img")), kEarlier);
  EXPECT_TRUE(fs::is_empty(scratch.File("work/CAT.bas")));
  EXPECT_EQ(Entries(run.work), (std::vector<std::string>{"CAT.bas", "CAT.img"}));
}

// Option C killed between its two exchanges (strace's SIGKILL at the second
// renameat2): the new image is in place and the old one waits under the
// temporary's name. The next start puts the old pair back, with a program
// file beside it or without one, and leaves nothing else.
TEST(SaveSafetyExecutable, BothFilesKilledBetweenTheExchangesAreTheOldOnesAtTheNextStart) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const char* asan = std::getenv("ASAN_OPTIONS");
  for (const bool oldProgram : {true, false}) {
    SCOPED_TRACE(oldProgram ? "an old CAT.bas" : "no CAT.bas");
    ScratchDirectory scratch("save_both_killed");
    fs::create_directories(scratch.File("work"));
    WriteWholeFile(scratch.File("work/CAT.img"), kEarlier);
    if (oldProgram) WriteWholeFile(scratch.File("work/CAT.bas"), "10 PRINT \"old\"\n");
    const std::string log = scratch.File("trace");
    const SaveRun killed = RunSave(
        scratch, SaveScript("C"),
        {"strace", "-f", "-qq", "-o", log, "-e", "trace=renameat2", "-e", "inject=renameat2:signal=SIGKILL:when=2"}, "",
        {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}});
    const std::string trace = ReadWholeFile(log);
    if (trace.find("renameat2") == std::string::npos) GTEST_SKIP() << "strace cannot trace here: " << trace;
    ASSERT_NE(trace.find("+++ killed by SIGKILL"), std::string::npos) << trace;
    ASSERT_NE(ReadWholeFile(scratch.File("work/CAT.img")), kEarlier) << "the kill came after the first exchange";

    const SaveRun next = RunSave(scratch, "Esc");
    EXPECT_EQ(next.process.exitStatus, 0) << next.process.standardError;
    EXPECT_EQ(ReadWholeFile(scratch.File("work/CAT.img")), kEarlier);
    if (oldProgram) {
      EXPECT_EQ(ReadWholeFile(scratch.File("work/CAT.bas")), "10 PRINT \"old\"\n");
      EXPECT_EQ(Entries(next.work), (std::vector<std::string>{"CAT.bas", "CAT.img"}));
    } else {
      EXPECT_EQ(Entries(next.work), std::vector<std::string>{"CAT.img"});
    }
  }
}

TEST(SaveSafetyExecutable, AFileSizeLimitIsADiskFull) {
  ScratchDirectory scratch("save_file_size_limit");
  fs::create_directories(scratch.File("work"));
  WriteWholeFile(scratch.File("work/CAT.img"), kEarlier);
  // 1 KiB: the 1,215 bytes of the whole window's image file do not fit.
  const SaveRun run = RunSave(scratch, SaveScript("A"), {"bash", "-c", "ulimit -f 1 && exec \"$0\" \"$@\""});
  EXPECT_EQ(run.process.exitStatus, 0) << "ended by a signal? " << run.process.standardError;
  EXPECT_NE(run.process.standardError.find("Disk full"), std::string::npos) << run.process.standardError;
  EXPECT_EQ(ReadWholeFile(scratch.File("work/CAT.img")), kEarlier);
  EXPECT_EQ(Entries(run.work), std::vector<std::string>{"CAT.img"});
}

TEST(SaveSafetyExecutable, AStartRemovesTheTemporaryOfASaveThatWasKilled) {
  ScratchDirectory scratch("save_killed_temporary");
  fs::create_directories(scratch.File("work"));
  const std::string stale = TemporaryName("CAT.img", GoneProcessId(), 0);
  WriteWholeFile(scratch.File("work/" + stale), "half a file");
  const SaveRun run = RunSave(scratch, "Esc");
  EXPECT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  EXPECT_TRUE(Entries(run.work).empty());
}

TEST(SaveSafetyExecutable, TheDirectoryIsSyncedAfterTheRename) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  ScratchDirectory scratch("save_directory_sync");
  fs::create_directories(scratch.File("work"));
  const std::string log = scratch.File("trace");
  // LeakSanitizer cannot work under ptrace, and says so by failing the run.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const SaveRun run = RunSave(scratch, SaveScript("A"),
                              {"strace", "-f", "-qq", "-o", log, "-e", "trace=openat,fsync,rename,renameat,renameat2"},
                              "", {{"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"}});
  const std::string trace = ReadWholeFile(log);
  if (run.process.exitStatus != 0 && trace.find("renameat") == std::string::npos) {
    GTEST_SKIP() << "strace cannot trace here: " << run.process.standardError;
  }
  ASSERT_EQ(run.process.exitStatus, 0) << run.process.standardError;
  ASSERT_TRUE(fs::exists(scratch.File("work/CAT.img")));
  // The rename that puts CAT.img in place, then the directory opened and
  // fsynced after it.
  const std::size_t rename = trace.find("\"CAT.img\"", trace.find("rename"));
  ASSERT_NE(rename, std::string::npos) << trace;
  const std::regex directoryOpen(R"(openat\([^,]+, "\.", [^)]*O_DIRECTORY[^)]*\) = (\d+))");
  std::smatch opened;
  const std::string after = trace.substr(rename);
  ASSERT_TRUE(std::regex_search(after, opened, directoryOpen)) << after;
  EXPECT_NE(after.find("fsync(" + opened[1].str() + ")", static_cast<std::size_t>(opened.position(0))),
            std::string::npos)
      << after;
}

}  // namespace
}  // namespace pm::test
