// SPDX-License-Identifier: MIT
// A recorded session (lsp/testdata/session.json) run end to end against the built skladar-lsp: the
// messages sent, and the messages expected back in order. An expected object matches when every
// member it names matches; arrays and values match exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "testing/child_process.h"

namespace skladar {
namespace {

using json = nlohmann::json;

bool Matches(const json& expected, const json& actual) {
  if (expected.is_object()) {
    if (!actual.is_object()) return false;
    for (const auto& [key, value] : expected.items()) {
      if (!actual.contains(key) || !Matches(value, actual[key])) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (!Matches(expected[i], actual[i])) return false;
    }
    return true;
  }
  return expected == actual;
}

TEST(LspSession, RecordedSessionRunsEndToEnd) {
  std::ifstream in(SKLADAR_SOURCE_DIR "/lsp/testdata/session.json");
  json session = json::parse(in);
  std::string input;
  std::vector<json> expected;
  for (const json& step : session) {
    if (step.contains("send")) {
      std::string body = step["send"].dump();
      input += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
      expected.push_back(step["expect"]);
    }
  }
  TChild child;
  child.argv = {SKLADAR_LSP_BIN, "--stdio"};
  child.input = input;
  TChildResult r = RunChild(child);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  std::vector<json> got;
  std::string& out = r.out;
  size_t at = 0;
  while (at < out.size()) {
    size_t header = out.find("\r\n\r\n", at);
    ASSERT_NE(header, std::string::npos);
    std::string head = out.substr(at, header - at);
    ASSERT_EQ(head.rfind("Content-Length: ", 0), 0u) << head;
    size_t length = std::stoul(head.substr(16));
    got.push_back(json::parse(out.substr(header + 4, length)));
    at = header + 4 + length;
  }
  ASSERT_EQ(got.size(), expected.size()) << out;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(Matches(expected[i], got[i])) << "message " << i << ": " << got[i].dump();
  }
}

// Bytes that are no frame, frames too long and bodies that are no JSON get errors, and the
// server goes on.
TEST(LspSession, BadFramesAreRejected) {
  std::string ok = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})";
  TChild child;
  child.argv = {SKLADAR_LSP_BIN};
  child.input = "Content-Length: 3\r\n\r\nabcContent-Length: " + std::to_string(ok.size()) +
                "\r\n\r\n" + ok + "X-Other: 1\r\n\r\n";
  TChildResult r = RunChild(child);
  EXPECT_EQ(r.exitCode, 1);  // the input ended without exit
  EXPECT_NE(r.out.find(R"("code":-32700)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("id":1,"jsonrpc":"2.0","result")"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace skladar
