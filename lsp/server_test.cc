// SPDX-License-Identifier: MIT
// The server's answers to each request, from a table of documents and expected answers.
#include "lsp/server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace skladar::lsp {
namespace {

// Drives TServer in process and compares its JSON answers with literal expectations. Most tests
// build a TSession, which initializes a server and opens one document, then use Call or At for
// requests and Send for notifications, which keep the latest published diagnostics. The loader
// corpus also runs the command-line tool and checks that both report the same first message. The
// protocol test uses a bare TServer, because it has to send messages before initialize and after
// shutdown.
const char kUri[] = "file:///p.txt";

// A server that has been initialized with `init` and holds `text` at kUri.
struct TSession {
  // initialize must come first, since the server drops a didOpen that arrives before it. `init`
  // lets a test choose the locale or position encoding.
  explicit TSession(const std::string& text, json init = json::object()) {
    Call("initialize", std::move(init));
    Send("textDocument/didOpen",
         {{"textDocument",
           {{"uri", kUri}, {"languageId", "skladar"}, {"version", 1}, {"text", text}}}});
  }
  // Sends a notification and keeps the diagnostics it publishes.
  void Send(const std::string& method, json params) {
    for (const json& m :
         server.Handle({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}})) {
      if (m.value("method", "") == "textDocument/publishDiagnostics") {
        diagnostics = m["params"]["diagnostics"];
      }
    }
  }
  // Sends a request and returns its response.
  json Call(const std::string& method, json params) {
    // The id grows with each call, starting at 1 for initialize.
    auto out = server.Handle(
        {{"jsonrpc", "2.0"}, {"id", ++id}, {"method", method}, {"params", std::move(params)}});
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? json() : out.front();
  }
  // Adds the document and position to `extra`, which carries members that only some methods take,
  // such as newName.
  json At(const std::string& method, int line, int character, json extra = json::object()) {
    extra["textDocument"] = {{"uri", kUri}};
    extra["position"] = {{"line", line}, {"character", character}};
    return Call(method, extra);
  }
  TServer server;
  json diagnostics;
  int id = 0;
};

// Lines and characters count from 0 and the end is exclusive: "foo" at the start of a document is
// Range(0, 0, 0, 3).
json Range(int l0, int c0, int l1, int c1) {
  return {{"start", {{"line", l0}, {"character", c0}}}, {"end", {{"line", l1}, {"character", c1}}}};
}

struct TDiagCase {
  const char* text;
  std::vector<std::pair<std::string, json>> expected;  // message and range
};

TEST(ServerDiagnostics, MessagesAndRanges) {
  // The euro sign is in Windows-1250 as 0x80, so the loader reports it as an unexpected character.
  // The emoji is not, so it gets the server's own message, with a range two UTF-16 units wide. At
  // the end of input the range is empty, as in "push(5", where it sits at column 6.
  const TDiagCase cases[] = {
      {"dup\n", {}},
      {"foo\n", {{"Neznano ime ukaza: \"foo\" v vrstici 1.", Range(0, 0, 0, 3)}}},
      {"% čšž\nfoo dup bar",
       {{"Neznano ime ukaza: \"foo\" v vrstici 2.", Range(1, 0, 1, 3)},
        {"Neznano ime ukaza: \"bar\" v vrstici 2.", Range(1, 8, 1, 11)}}},
      {"a: a: jnz(b)",
       {{"Podvojena labela \"a\" v vrstici 1.", Range(0, 3, 0, 4)},
        {"Napaka v vrstici 1: stavek se sklicuje na neznano labelo \"b\".", Range(0, 10, 0, 11)}}},
      {"push(5",
       {{"Nepričakovan \"<EOF>\" v vrstici 1 (pričakoval bi \")\").", Range(0, 6, 0, 6)}}},
      {"dup €",
       {{"Napaka pri branju 1. vrstice: nepričakovan znak \"€\" (0x80).", Range(0, 4, 0, 5)}}},
      {"dup 😀 pop",
       {{"The character U+1F600 \"😀\" is not in the Windows-1250 code page: the tool cannot read "
         "it.",
         Range(0, 4, 0, 6)}}},
      {"mark add",
       {{"This instruction fails on every run that reaches it: a mark is on top where the "
         "instruction takes a number.",
         Range(0, 5, 0, 8)}}},
      {"push(-1) copy",
       {{"This instruction fails on every run that reaches it: its argument is negative.",
         Range(0, 9, 0, 13)}}},
  };
  for (const TDiagCase& c : cases) {
    TSession s(c.text);
    // Must be an ASSERT: the loop below indexes the diagnostics by the expected count. A failure
    // here also ends the test, so later cases do not run.
    ASSERT_EQ(s.diagnostics.size(), c.expected.size()) << c.text << "\n" << s.diagnostics.dump();
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(s.diagnostics[i]["message"], c.expected[i].first) << c.text;
      EXPECT_EQ(s.diagnostics[i]["range"], c.expected[i].second) << c.text;
    }
  }
}

TEST(ServerDiagnostics, PositionsInUtf8AndUtf16) {
  // "ž" is two bytes of UTF-8 and one unit of UTF-16; "😀" in a comment is four and two.
  const std::string text = "%ž😀\n  žfoo";
  TSession u16(text);
  // Offers both encodings, and the server picks UTF-8. The other session offers none and gets
  // UTF-16.
  TSession u8(text,
              {{"capabilities", {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}}});
  // The first error is the unexpected "ž" (0x9E); the second is the foreign character.
  ASSERT_GE(u16.diagnostics.size(), 2u);
  EXPECT_EQ(u16.diagnostics[0]["range"], Range(1, 2, 1, 3));
  EXPECT_EQ(u8.diagnostics[0]["range"], Range(1, 2, 1, 4));
  // In UTF-16 the percent sign and "ž" take one unit each, so the emoji spans 2 to 4. In UTF-8
  // they take one and two bytes, so it spans 3 to 7.
  EXPECT_EQ(u16.diagnostics[1]["range"], Range(0, 2, 0, 4));
  EXPECT_EQ(u8.diagnostics[1]["range"], Range(0, 3, 0, 7));
  // An edit in UTF-16 units after the multi-byte characters.
  u16.Send("textDocument/didChange",
           {{"textDocument", {{"uri", kUri}, {"version", 2}}},
            {"contentChanges", {{{"range", Range(1, 2, 1, 3)}, {"text", ""}}}}});
  // The edit removed just the "ž", which shows that the server resolved the range in UTF-16 units.
  // What is left is the unknown name "foo" at columns 2 to 5.
  EXPECT_EQ(u16.server.Find(kUri)->doc.Utf8(), "%ž😀\n  foo");
  EXPECT_EQ(u16.diagnostics[0]["range"], Range(1, 2, 1, 5));
}

TEST(ServerDiagnostics, TooLongKeepsTheOtherFeatures) {
  std::string text = "loop: dup jnz(loop)\n";
  // The first line is 20 bytes, so the program has 10020. That is over the loader's limit but far
  // below kMaxDocumentBytes, so the server keeps the document and still answers requests on it.
  text += std::string(10000, ' ');
  TSession s(text);
  ASSERT_EQ(s.diagnostics.size(), 1u);
  EXPECT_EQ(s.diagnostics[0]["message"],
            "Program je dolg 10020 bytov, največja dovoljena dolžina pa je 10000 bytov.");
  EXPECT_EQ(s.At("textDocument/definition", 0, 15)["result"]["range"], Range(0, 0, 0, 4));
  EXPECT_EQ(s.At("textDocument/hover", 0, 7)["result"]["range"], Range(0, 6, 0, 9));
}

// The tool's own message for the corpus of loader errors equals the first diagnostic.
TEST(ServerDiagnostics, FirstMessageIsTheTools) {
  // These are raw program bytes, not UTF-8: \xE8 is a single Windows-1250 character. Line ends
  // also vary between \n, \r\n and \r, to check that both sides number lines alike.
  const char* corpus[] = {
      "5 dup",
      "dup(",
      "push 5",
      "push(5",
      "push(2147483648)",
      "push(-2147483649)",
      "push(- 5)",
      "push(-",
      "aaaaaaaaaaaaaaaaaaaaa",
      "dup\xE8",
      "a:\nA:",
      "jnz(x)",
      "x: jnz(X) jnz(y)",
      "push(x)",
      "jnz(5)",
      "dup\r\nfoo",
      "dup\rfoo\n",
      "% c\n)",
      ":",
      "dup : foo",
      "Exch ExCh fo_o",
      "push ( 5 ) ( ",
      "a:b:c:a:",
  };
  TempDir dir;
  for (const char* program : corpus) {
    std::string path = dir / "p.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child reads it. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << program;
    TChild child;
    child.argv = {SKLADAR_BIN, path, "1"};
    TChildResult r = RunChild(child);
    // The document is the same bytes read as Windows-1250.
    TSession s(FromCp1250(program));
    const TOpenDocument* d = s.server.Find(kUri);
    ASSERT_FALSE(d->loadMessages.empty()) << program;
    std::string first;
    for (char c : d->loadMessages.front()) first += c;
    // Back to Windows-1250 for the comparison with the tool's bytes.
    TDocument back(first);
    // Compares with the whole of the tool's error output, so the tool must print this message and
    // nothing more, including the final newline.
    EXPECT_EQ(back.Bytes(), r.err) << program;
  }
}

TEST(ServerRequests, Hover) {
  TSession en("loop: PUSH(1) jnz(Loop)");
  TSession sl("loop: PUSH(1) jnz(Loop)", {{"locale", "sl-SI"}});
  // "PUSH" is found in the help as push, so instruction names match in any case.
  EXPECT_EQ(en.At("textDocument/hover", 0, 8)["result"]["contents"]["value"],
            "**push**  `→ c`\n\nPushes the integer c given in parentheses.\n\nFails: the stack is "
            "full.");
  EXPECT_EQ(sl.At("textDocument/hover", 0, 8)["result"]["contents"]["value"],
            "**push**  `→ c`\n\nPotisne celo število c iz oklepajev.\n\nNe uspe: sklad je poln.");
  // The label is shown as spelled under the cursor, not as declared, and its declaration is not
  // counted as a reference.
  EXPECT_EQ(en.At("textDocument/hover", 0, 19)["result"]["contents"]["value"],
            "label `Loop` (line 1), 1 references");
  EXPECT_TRUE(en.At("textDocument/hover", 0, 12)["result"].is_null());  // the number
}

TEST(ServerRequests, Labels) {
  // The label is spelled three ways and must count as one. The "loop" inside the comment must not
  // count at all.
  TSession s("Loop: dup\n  jnz(LOOP) % loop\nend: jnz(loop)");
  json defn = s.At("textDocument/definition", 1, 7)["result"];
  EXPECT_EQ(defn["range"], Range(0, 0, 0, 4));
  // Without the declaration, the two jumps remain, in document order.
  json refs = s.At("textDocument/references", 0, 1, {{"context", {{"includeDeclaration", false}}}});
  ASSERT_EQ(refs["result"].size(), 2u);
  EXPECT_EQ(refs["result"][0]["range"], Range(1, 6, 1, 10));
  EXPECT_EQ(refs["result"][1]["range"], Range(2, 9, 2, 13));
  json hl = s.At("textDocument/documentHighlight", 2, 10)["result"];
  // The declaration and both jumps. Kind 3 is the protocol's write access, used for the
  // declaration, and 2 is read access.
  ASSERT_EQ(hl.size(), 3u);
  EXPECT_EQ(hl[0]["kind"], 3);
  EXPECT_EQ(hl[1]["kind"], 2);
  json syms = s.Call("textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}})["result"];
  ASSERT_EQ(syms.size(), 2u);
  EXPECT_EQ(syms[0]["name"], "Loop");
  EXPECT_EQ(syms[1]["name"], "end");
  EXPECT_TRUE(s.At("textDocument/definition", 1, 13)["result"].is_null());  // in a comment
}

TEST(ServerRequests, Rename) {
  TSession s("Loop: dup\n  jnz(LOOP)\nend: jnz(loop)");
  // A new name may differ from the old one in case alone, and may equal an instruction's name.
  // "End" is refused because it clashes with the label `end` when case is ignored. The last name
  // is well formed but has 21 letters, which is too long.
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"again", true}, {"LOOP", true}, {"dup", true}, {"End", false},
               {"9x", false},   {"a-b", false}, {"", false},   {"abcdefghijklmnopqrstu", false}};
  for (const auto& c : cases) {
    json r = s.At("textDocument/rename", 0, 2, {{"newName", c.name}});
    EXPECT_EQ(r.contains("result"), c.ok) << c.name << r.dump();
    if (c.ok) {
      // One edit for the declaration and one for each of the two jumps. The server only returns
      // the edits and leaves its document alone, so the cases can share a session.
      EXPECT_EQ(r["result"]["changes"][kUri].size(), 3u);
    } else {
      EXPECT_EQ(r["error"]["code"], kRequestFailed);
    }
  }
  // Column 7 of the first line is inside `dup`, which is no label: prepareRename answers null
  // there, while the rename below is an error.
  EXPECT_TRUE(s.At("textDocument/prepareRename", 0, 7)["result"].is_null());
  EXPECT_EQ(s.At("textDocument/prepareRename", 1, 7)["result"]["placeholder"], "LOOP");
  EXPECT_EQ(s.At("textDocument/rename", 0, 7, {{"newName", "x"}})["error"]["code"], kRequestFailed);
}

TEST(ServerRequests, Completion) {
  TSession s("start: du\njnz(st");
  json k = s.At("textDocument/completion", 0, 9)["result"]["items"];
  // The whole instruction list comes back even though "du" is typed already, so narrowing it is
  // left to the client.
  EXPECT_EQ(k.size(), 20u);
  EXPECT_EQ(k[1]["label"], "dup");
  json l = s.At("textDocument/completion", 1, 6)["result"]["items"];
  // Inside the parentheses of a jump, labels are offered instead of instructions, even while the
  // closing one is still missing.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]["label"], "start");
  EXPECT_EQ(s.At("textDocument/completion", 1, 4)["result"]["items"].size(), 1u);
}

TEST(ServerRequests, Formatting) {
  // Instructions start at column 8, or one space after a label too long for that. A comment after
  // code gets at least two spaces before it, and a comment alone on its line keeps its indent.
  // Blank lines and \r\n stay, and trailing spaces go. A document that the loader cannot read is
  // refused.
  struct {
    const char* in;
    const char* out;  // null: refused
  } cases[] = {
      {"loop:dup jnz ( loop )   % again\n\n  % alone  \r\n push(1)",
       "loop:   dup jnz(loop)   % again\n\n  % alone\r\n        push(1)"},
      {"a:b: dup\nverylonglabelname: pop % x\n", "a: b:   dup\nverylonglabelname: pop  % x\n"},
      {"dup €", nullptr},
      {"push(\n5 )", "        push(\n        5)"},
  };
  for (const auto& c : cases) {
    TSession s(c.in);
    json r = s.Call("textDocument/formatting",
                    {{"textDocument", {{"uri", kUri}}}, {"options", {{"tabSize", 4}}}});
    if (c.out == nullptr) {
      EXPECT_EQ(r["error"]["code"], kRequestFailed) << c.in;
      continue;
    }
    // The answer is a single edit that holds the whole formatted text.
    ASSERT_EQ(r["result"].size(), 1u) << c.in;
    EXPECT_EQ(r["result"][0]["newText"], c.out) << c.in;
  }
  // The loop stops at 833 lines of 12 bytes, which is 9996 and still within the loader's limit.
  // Indenting each line by eight spaces would add 6664 bytes and pass it, so formatting must be
  // refused.
  std::string big;
  while (big.size() < 9990) big += "dup dup dup\n";
  TSession s(big);
  EXPECT_EQ(s.Call("textDocument/formatting", {{"textDocument", {{"uri", kUri}}}})["error"]["code"],
            kRequestFailed);
}

TEST(ServerRequests, InlayHints) {
  TSession s("dup jnz(skip)\npush(1) push(2)\nskip: pop\nmark push(3) cleartomark\ncopy");
  json hints = s.Call("textDocument/inlayHint",
                      {{"textDocument", {{"uri", kUri}}}, {"range", Range(0, 0, 9, 0)}})["result"];
  std::vector<std::string> labels;
  for (const json& h : hints) labels.push_back(h["label"]);
  // One hint per line, with the depth relative to the start. `dup` adds one and `jnz` takes one,
  // giving 0, and two pushes make 2. `skip` is reached with 0 by the jump or 2 by falling through,
  // so after `pop` the range is -1 to 1. Clearing to the mark restores that range, and `copy`
  // takes a count that is not known, hence "?".
  EXPECT_EQ(labels, (std::vector<std::string>{"[0]", "[2]", "[-1..1]", "[-1..1]", "[?]"}))
      << hints.dump();
}

TEST(ServerProtocol, EveryRequestIsAnsweredOrRejected) {
  TServer server;
  auto call = [&](json m) { return server.Handle(m); };
  // This request has no params either, but the lifecycle check comes first and decides the error
  // code.
  EXPECT_EQ(
      call({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/hover"}})[0]["error"]["code"],
      kServerNotInitialized);
  call({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "initialize"}, {"params", json::object()}});
  // In order: params that are no object, a document that is not open, a uri that is no string, an
  // unknown method, a method that is no string, and a second initialize.
  const json bad[] = {
      {{"jsonrpc", "2.0"}, {"id", 3}, {"method", "textDocument/hover"}, {"params", 5}},
      {{"jsonrpc", "2.0"},
       {"id", 4},
       {"method", "textDocument/hover"},
       {"params",
        {{"textDocument", {{"uri", "file:///none"}}},
         {"position", {{"line", 0}, {"character", 0}}}}}},
      {{"jsonrpc", "2.0"},
       {"id", 5},
       {"method", "textDocument/hover"},
       {"params", {{"textDocument", {{"uri", 7}}}}}},
      {{"jsonrpc", "2.0"}, {"id", 6}, {"method", "nothing/here"}},
      {{"jsonrpc", "2.0"}, {"id", 7}, {"method", 7}},
      {{"jsonrpc", "2.0"}, {"id", 8}, {"method", "initialize"}},
  };
  for (const json& m : bad) {
    auto out = call(m);
    ASSERT_EQ(out.size(), 1u) << m.dump();
    EXPECT_TRUE(out[0].contains("error")) << m.dump();
    EXPECT_EQ(out[0]["id"], m["id"]);
  }
  EXPECT_TRUE(call({{"jsonrpc", "1.0"}, {"id", 9}})[0].contains("error"));
  // A malformed notification has no id to answer, so the error is dropped.
  EXPECT_TRUE(
      call({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", 1}}).empty());
  EXPECT_TRUE(
      call({{"jsonrpc", "2.0"}, {"id", 10}, {"method", "shutdown"}})[0]["result"].is_null());
  // After shutdown even a known method is refused, before its missing params are looked at.
  EXPECT_EQ(
      call({{"jsonrpc", "2.0"}, {"id", 11}, {"method", "textDocument/hover"}})[0]["error"]["code"],
      kInvalidRequest);
  call({{"jsonrpc", "2.0"}, {"method", "exit"}});
  EXPECT_TRUE(server.Exited());
  // The status is 0 because shutdown came before exit. Without it, ExitCode gives 1.
  EXPECT_EQ(server.ExitCode(), 0);
}

}  // namespace
}  // namespace skladar::lsp
