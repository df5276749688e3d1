#pragma once
// A real FTP server (pyftpdlib) on a free loopback port, serving a folder of its own whose
// product folder "Tampora10" the tests fill; it logs every size query and finished download
// (and apart from them each closed session), and misbehaves with the files it is told to.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testsupport {

class FtpServer {
 public:
  // accounts: the login names the server knows (empty password); cut: a file name whose
  // downloads break off halfway.
  explicit FtpServer(const std::vector<std::string>& accounts, const std::string& cut = "") {
    std::filesystem::create_directories(folder_.path() + "root/Tampora10");
    std::string names;
    for (const std::string& account : accounts) names += account + "\n";
    writeFile(folder_.path() + "accounts", names);
    writeFile(log(), "");
    std::vector<std::string> args = {TAMPORA_FTP_SERVER_SCRIPT, folder_.path() + "root", portFile(), log()};
    if (!cut.empty()) args.push_back(cut);
    process_ = std::make_unique<ChildProcess>("/usr/bin/python3", args, std::map<std::string, std::string>{},
                                              folder_.path());
    waitUntil([this] { return std::filesystem::exists(portFile()); }, std::chrono::seconds(30));
    port_ = std::filesystem::exists(portFile()) ? std::stoi(readFile(portFile())) : 0;
  }

  bool running() const { return port_ > 0; }
  // The value of the host setting that names this server.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  // The product folder on the server, ending in '/'.
  std::string productFolder() const { return folder_.path() + "root/Tampora10/"; }
  // The server's root folder, ending in '/'.
  std::string rootFolder() const { return folder_.path() + "root/"; }
  void put(const std::string& name, const std::string& bytes) const { writeFile(productFolder() + name, bytes); }
  // Misbehaviours by file name without blanks (see ftp_server.py): "size N", "pace BYTES MS",
  // "pause AFTER MS"; and for the name "*", "noaccept": no passive data port accepts. A rule
  // replaces the file's earlier one of its kind.
  void misbehave(const std::string& name, const std::string& rule) {
    const std::string kind = rule.substr(0, rule.find(' '));
    std::erase_if(rules_, [&](const std::string& line) {
      return line == name + " " + kind || line.rfind(name + " " + kind + " ", 0) == 0;
    });
    rules_.push_back(name + " " + rule);
    writeRules();
  }
  // Drops every misbehaviour of the name.
  void behave(const std::string& name) {
    std::erase_if(rules_, [&](const std::string& line) { return line.rfind(name + " ", 0) == 0; });
    writeRules();
  }
  // "SIZE /Tampora10/x", "RETR /Tampora10/x", "CUT /Tampora10/x", "SLOW /Tampora10/x" and
  // "NOACCEPT" lines so far.
  std::vector<std::string> requests() const { return linesOf(log()); }
  // How many sessions have ended so far.
  size_t sessionsClosed() const { return linesOf(log() + ".sessions").size(); }
  bool requested(const std::string& line) const { return count(line) > 0; }
  size_t count(const std::string& line) const {
    const std::vector<std::string> lines = requests();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

 private:
  static std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    if (!std::filesystem::exists(path)) return lines;
    std::string text = readFile(path), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
  void writeRules() const {
    std::string text;
    for (const std::string& line : rules_) text += line + "\n";
    writeFile(folder_.path() + "rules", text);
  }
  std::string portFile() const { return folder_.path() + "port"; }
  std::string log() const { return folder_.path() + "requests.log"; }
  TempFolder folder_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::vector<std::string> rules_;
};

}  // namespace testsupport
