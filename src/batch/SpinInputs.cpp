/*
 * Builds one set of curves, each with its plane and angle, from a folder or a list of paths. A
 * folder is first listed for its .txt files and then read as such a list. If a file name is a
 * scanner's, only the scanner files are read and angle exports beside them are named in a warning.
 * Otherwise each name has to give a plane and an angle, and the exports are read on several
 * threads. A failure comes back with error and kind set and no curves, so error is to be looked at
 * first.
 */
#include "batch/SpinInputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "batch/MeasurementCurve.h"
#include "files/FileBytes.h"
#include "measure/read/ScannerExport.h"
#include "platform/FileIo.h"
#include "platform/PathText.h"

namespace kelvaran {

namespace {

bool IsTextName(const std::string& name) {
  // At least one character has to stand before the ending: "a.TXT" passes, ".txt" alone does not.
  if (name.size() < 5) return false;
  std::string ending = name.substr(name.size() - 4);
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
  return ending == ".txt";
}

SpinInput Failed(FaultKind kind, std::string message) {
  SpinInput in;
  in.kind = kind;
  in.error = std::move(message);
  return in;
}

std::string ListText(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
  return text;
}

// All or nothing: the first file that fails ends the reading, and the curves already taken from an
// earlier file are dropped.
SpinInput ReadScannerFiles(const std::vector<std::pair<Plane, std::string>>& files) {
  SpinInput in;
  for (const auto& [plane, path] : files) {
    std::vector<ScannerCurve> curves;
    const std::string& file = path;  // clang before 16 cannot capture a structured binding
    if (const auto fault = CatchFault([&] { curves = ReadScannerExport(ReadFileBytes(file)); })) {
      // A file that cannot be read names itself; the layout's line needs the file's name.
      const bool layout = fault->Kind == FaultKind::ScannerFormat;
      return Failed(fault->Kind, layout ? platform::FileNameOf(path) + ": " + fault->Message : fault->Message);
    }
    int column = 0;
    for (auto& c : curves) {
      // The column count starts again for each file, so its first curve is named "(curve 1)".
      in.curves.push_back({plane, c.angle, std::move(c.curve), platform::FileNameOf(path) + " (curve " + std::to_string(++column) + ")"});
    }
  }
  return in;
}

// Each export through the import, `jobs` at a time; the curves in the
// order of the paths, whatever finishes first.
std::vector<CurveReading> ReadExports(const std::vector<std::string>& paths, const SpinInputOptions& options) {
  std::vector<CurveReading> read(paths.size());
  // The shared counter hands out each index once, so a single thread writes read[i] and the
  // vector, which keeps its size, needs no lock.
  std::atomic<std::size_t> next{0};
  // Nothing may leave a thread: that aborts the program. A reader that
  // cannot be made leaves its files to say why.
  const auto work = [&]() noexcept {
    // The index is taken before the reader is made. If the constructor throws, the handler below
    // still holds this index and can give that file its error; otherwise the file would end with
    // neither curve nor message.
    std::size_t i = next++;
    try {
      MeasurementCurveReader reader(options.lenient, options.decimalSeparator);
      for (; i < paths.size(); i = next++) {
        // A fault is caught per file and noted in its own entry, so the thread goes on to the next
        // one.
        if (const auto fault = CatchFault([&] { read[i] = reader.Read(paths[i], ReadFileBytes(paths[i])); })) {
          read[i].error = fault->Message;
          read[i].errorKind = fault->Kind;
        }
      }
    } catch (...) {
      const Fault fault = CurrentFault();
      for (; i < paths.size(); i = next++) read[i].error = fault.Message, read[i].errorKind = fault.Kind;
    }
  };
  {
    // Joined however the block ends: a thread left joinable aborts the program.
    struct Joined {
      std::vector<std::thread> threads;
      ~Joined() {
        for (auto& thread : threads) thread.join();
      }
    } joined;
    // The count includes the calling thread: with 4 jobs and 10 paths the loop starts 3 threads
    // and the work() call below is the fourth. With no paths it is 0 and none are started.
    const auto extra = std::min<std::size_t>(static_cast<std::size_t>(std::max(options.jobs, 1)), paths.size());
    try {
      for (std::size_t t = 1; t < extra; ++t) joined.threads.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads, the same files: this one reads the rest.
    }
    work();
  }
  return read;
}

std::optional<PlaneAngle> AngleOfFile(const std::string& name, const SpinInputOptions& options) {
  if (options.anglePattern) {
    // A name the given pattern does not match still gets its chance with the usual names.
    if (auto hit = AngleNamePattern(*options.anglePattern).Parse(name)) return hit;
  }
  return ParseAngleFileName(name);
}

SpinInput ReadAngleFiles(const std::vector<std::string>& paths, const SpinInputOptions& options) {
  std::vector<PlaneAngle> angles;
  std::vector<std::string> unread;
  // The names are checked before a file is opened, so a bad name is told without reading the
  // exports. Since one unread name ends the function, angles[i] belongs to paths[i] from there on.
  for (const auto& path : paths) {
    const auto angle = AngleOfFile(platform::FileNameOf(path), options);
    if (angle) angles.push_back(*angle);
    else unread.push_back(platform::FileNameOf(path));
  }
  if (!unread.empty())
    return Failed(FaultKind::FileNames,
                  "No plane and angle in the name of " + ListText(unread) +
                      " (names such as \"NAME _H 30.txt\", \"NAME _V -20.txt\", \"NAME hor 30.txt\", or give "
                      "--angle-pattern)");
  auto read = ReadExports(paths, options);
  SpinInput in;
  std::string problems;
  FaultKind kind = FaultKind::Import;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!read[i].curve) {
      // `problems` is still empty only at the first failure in path order, so the kind is that
      // file's, whichever thread finished first. The messages of the later ones are still joined
      // on.
      if (problems.empty()) kind = read[i].errorKind;
      problems += (problems.empty() ? "" : "; ") + platform::FileNameOf(paths[i]) + ": " + read[i].error;
      continue;
    }
    in.curves.push_back({angles[i].plane, angles[i].angle, std::move(*read[i].curve), platform::FileNameOf(paths[i])});
  }
  // One failed export refuses the whole set, including the curves already gathered.
  if (!problems.empty()) return Failed(kind, problems);
  return in;
}

}  // namespace

SpinInput ReadSpinFiles(const std::vector<std::string>& paths, const SpinInputOptions& options) {
  std::vector<std::pair<Plane, std::string>> scanner;
  for (const auto& path : paths) {
    if (const auto plane = ScannerFilePlane(platform::FileNameOf(path))) scanner.emplace_back(*plane, path);
  }
  // A scanner pair beside other files (the curves its software computed): the pair is the set.
  if (!scanner.empty()) {
    SpinInput in = ReadScannerFiles(scanner);
    // Per-angle exports beside it would be a second reading of the speaker: say which one counts.
    std::vector<std::string> left;
    // The same name rules as in ReadAngleFiles decide what counts as left out; a file whose name
    // gives no angle is passed over without a word.
    for (const auto& path : paths) {
      const std::string name = platform::FileNameOf(path);
      if (!ScannerFilePlane(name) && AngleOfFile(name, options)) left.push_back(name);
    }
    if (!in.error && !left.empty()) {
      std::string names;
      // Three names at most are written out: with 5 left over, the text ends in "and 2 more".
      for (std::size_t i = 0; i < left.size() && i < 3; ++i) names += (i ? ", \"" : "\"") + left[i] + "\"";
      if (left.size() > 3) names += " and " + std::to_string(left.size() - 3) + " more";
      std::string pair;
      for (const auto& [plane, path] : scanner) pair += (pair.empty() ? "" : " and ") + platform::FileNameOf(path);
      in.warnings.push_back("The scanner's " + pair + " make the set; the " + std::to_string(left.size()) +
                            " per-angle export" + (left.size() == 1 ? "" : "s") + " beside " +
                            (scanner.size() == 1 ? "it" : "them") + (left.size() == 1 ? " is" : " are") +
                            " left out: " + names);
    }
    return in;
  }
  // Without this an empty list would pass through ReadAngleFiles as a set with no curves and no
  // error.
  if (paths.empty()) return Failed(FaultKind::NoExports, "No exports");
  return ReadAngleFiles(paths, options);
}

bool SpinFolderExports(const std::string& folder, std::vector<std::string>& paths,
                       std::vector<std::string>* folders) {
  // `paths` starts afresh, while `folders` is only added to and keeps what the caller had in it.
  paths.clear();
  std::vector<std::string> names;
  if (!platform::ListFolder(folder, names)) return false;
  // The order is that of the characters, not of the numbers: "_H 100.txt" comes before "_H
  // 20.txt".
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const std::string path = platform::JoinPath(folder, name);
    platform::FileInfo info;
    // A path whose details cannot be had counts as a file, so it stays in the list and its reading
    // tells what is wrong. A folder named like "x.txt" is left out.
    const bool isFolder = platform::InfoOfPath(path, info) && info.folder;
    if (folders && isFolder && name != "." && name != "..") folders->push_back(path);
    if (!IsTextName(name) || isFolder) continue;
    paths.push_back(path);
  }
  return true;
}

SpinInput ReadSpinFolder(const std::string& folder, const SpinInputOptions& options) {
  std::vector<std::string> paths, folders;
  if (!SpinFolderExports(folder, paths, &folders))
    return Failed(FaultKind::File, "Cannot read folder \"" + folder + "\". " + std::strerror(errno));
  if (paths.empty()) {
    std::string message = "No *.txt exports in folder \"" + folder + "\"";
    // A folder of sets: each set is read from its own folder.
    if (!folders.empty())
      message += "; a set is one folder of exports, so name each set's folder, such as \"" + folders.front() + "\"" +
                 (folders.size() > 1 ? " \"" + folders[1] + "\"" : "");
    return Failed(FaultKind::NoExports, message);
  }
  return ReadSpinFiles(paths, options);
}

}  // namespace kelvaran
