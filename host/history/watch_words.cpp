/*
 * Matches incoming lines against a list of words and keeps the latest hit in view.
 * LoadWatchWords() fills host.history.watch; WatchReceived() has FindWatchWord() cut a line into
 * tokens and, on a hit, may sound a tone and mark the Channel, and records the sender for the
 * status line. WatchViewed() clears that record once the operator looks at the Channel. Matching
 * relies on the stored words being upper case, so code that adds one must pass it through Upper().
 */
#include "host/history/watch_words.h"

#include <algorithm>
#include <cctype>

#include "host/core/host.h"
#include "host/files/file_editing.h"
#include "host/link/link_ui.h"
#include "host/screen/screen_layout.h"
#include "platform/screen/speaker.h"
#include "platform/sys/dos_error.h"
#include "platform/sys/dos_path.h"

namespace vh {

namespace {

constexpr std::size_t kMostWords = 200;
constexpr int kReceivedTone = 4;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool WordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '/';
}

// Whether `text` is `upper` in any case.
bool SameWord(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i]))
      return false;
  }
  return true;
}

// Whether `token` is `word` (upper case) in any case, or the call `word` with an SSID after
// it ("-7").
bool Matches(std::string_view token, const std::string& word) {
  if (SameWord(token, word)) return true;
  if (token.size() < word.size() + 2 || !SameWord(token.substr(0, word.size()), word)) {
    return false;
  }
  if (token[word.size()] != '-' || word.find('-') != std::string::npos) return false;
  for (std::size_t i = word.size() + 1; i < token.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  }
  return token.size() - word.size() - 1 <= 2;
}

// The station a monitored line came from: the call before the first ">".
std::string MonitoredFrom(std::string_view text) {
  const std::size_t open = text.find(") ");
  const std::size_t start = open == std::string_view::npos ? 0 : open + 2;
  const std::size_t arrow = text.find('>', start);
  if (arrow == std::string_view::npos || arrow - start > 10) return {};
  return Upper(text.substr(start, arrow - start));
}

// The folder of the configuration file, where HOST.WCH lives; "" for the current one.
std::string WatchDir(const Host& host) {
  return DosDirectoryPart(host.configName);
}

// The operator's own call: what StationId holds after its last blank.
std::string OwnCall(const Host& host) {
  std::string id = FieldText(host.config.StationId);
  const std::size_t blank = id.find_last_of(' ');
  if (blank != std::string::npos) id.erase(0, blank + 1);
  return Upper(id);
}

}  // namespace

void LoadWatchWords(Host& host) {
  WatchWords& w = host.history.watch;
  w.words.clear();
  const std::string name = JoinDosPath(WatchDir(host), kWatchFile);
  Files& files = *host.platform.files;
  if (files.Size(name) > 0 && files.KindOf(name).empty()) {
    if (const int handle = files.Open(name, FileMode::Input); handle != 0) {
      std::string line;
      while (w.words.size() < kMostWords) {
        const int rc = files.ReadLine(handle, 80, line);
        std::string word;
        for (char c : line) {
          if (c != ' ' && c != '\t' && c != '\r' && c != '\n') word += c;
        }
        // Stored before rc is tested, so text that comes with a final or failing code still
        // counts. An over-long line does not end the reading.
        if (!word.empty()) w.words.push_back(Upper(word));
        if (rc != kDosOk && rc != kDosBufferTooSmall) break;
      }
      files.Close(handle);
      // A file that could be opened is used alone: if it holds nothing but blanks, no word is
      // watched and the own call is not added.
      return;
    }
  }
  // Without the file: the operator's own call.
  if (const std::string call = OwnCall(host); !call.empty()) w.words.push_back(call);
}

void EditWatchWordsCommand(Host& host) {
  const std::string dir = WatchDir(host);
  const std::string name = JoinDosPath(dir, kWatchFile);
  // Made first with what is watched without it, so the editor shows that.
  if (!host.platform.files->Exists(name) && !OwnCall(host).empty()) {
    SaveTextLines(*host.platform.files, name, {OwnCall(host)});
  }
  bool cancelled = false;
  EditFile(host, dir, kWatchFile, cancelled);
  LoadWatchWords(host);
}

// The earliest matching token wins, then the order of the list, and the result is the list's word,
// not the token. After a token `at` stands on a non-word character or the end, so each round moves
// on.
std::string FindWatchWord(const std::vector<std::string>& words, std::string_view text) {
  if (words.empty()) return {};
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !WordChar(text[at]))
      ++at;
    std::size_t end = at;
    while (end < text.size() && WordChar(text[end]))
      ++end;
    if (end > at) {
      const std::string_view token = text.substr(at, end - at);
      for (const std::string& word : words) {
        if (Matches(token, word)) return word;
      }
    }
    at = end;
  }
  return {};
}

void WatchReceived(Host& host, int channel, std::string_view text) {
  WatchWords& w = host.history.watch;
  if (FindWatchWord(w.words, text).empty()) return;
  // The received-data bell rang already when it is on.
  if ((host.config.BellFlags & 1) == 0 || channel == MonitorChannel(host.channels)) {
    PlayTone(host.platform, kReceivedTone);
  }
  if (host.screen.layout.activityRow != 0) MarkActivity(host, channel);
  std::string call = channel == MonitorChannel(host.channels)
                         ? MonitoredFrom(text)
                         : LinkReportCall(host.channels.channels[channel].statusText);
  // An empty lastCall means that nothing is shown, so "?" stands in when no sender could be read.
  // A later hit replaces an earlier one, even from another Channel.
  w.lastCall = call.empty() ? "?" : call;
  w.lastChannel = channel;
  LinkRedrawStatus(host);
}

void WatchViewed(Host& host) {
  WatchWords& w = host.history.watch;
  // A lastChannel of -1 means no hit is waiting to be seen, so most passes can end here without
  // redrawing the status line.
  if (w.lastChannel < 0 || host.link.currentChannel != w.lastChannel) return;
  w.lastChannel = -1;
  w.lastCall.clear();
  LinkRedrawStatus(host);
}

}  // namespace vh
