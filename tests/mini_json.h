// SPDX-License-Identifier: MIT
// A small JSON reader for tests: checks the syntax of a whole document and gives its values.
#ifndef SKLADAR_TESTS_MINI_JSON_H_
#define SKLADAR_TESTS_MINI_JSON_H_

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

// One value: null, a boolean, a number, a string, an array or an object.
struct Value {
  // Tells which of the members below holds the value; the others keep their defaults.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> fields;

  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  // at throws std::out_of_range for a missing key, and so for a value that is not an object, whose
  // `fields` is empty.
  const Value& operator[](const std::string& key) const { return fields.at(key); }
};

// Parses `doc` (surrounding white space allowed). Returns false on any syntax error.
class Parser {
 public:
  // Only a reference is kept, so the document must outlive the parser.
  explicit Parser(const std::string& doc) : s(doc) {}
  // Needs a fresh Value: array items and string bytes are appended, and a key already in `fields`
  // counts as a duplicate. After a failure `v` may be half filled.
  bool Parse(Value& v) {
    Space();
    if (!ParseValue(v)) return false;
    Space();
    // Something left over, as in "1 2", makes the document invalid.
    return i == s.size();
  }

 private:
  void Space() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
  }
  // Moves on only when the whole word matches, so the caller can try one word after another from
  // the same place.
  bool Literal(const char* word) {
    std::string w = word;
    if (s.compare(i, w.size(), w) != 0) return false;
    i += w.size();
    return true;
  }
  bool ParseString(std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    while (i < s.size() && s[i] != '"') {
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
      // refused as control characters.
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i >= s.size()) return false;
        char e = s[i];
        if (e == 'u') {
          if (i + 4 >= s.size()) return false;
          out += static_cast<char>(std::strtol(s.substr(i + 1, 4).c_str(), nullptr, 16));
          // `i` stood on the u and now stands on the last digit; the ++i shared by both kinds of
          // escape then steps past it.
          i += 4;
        } else {
          // The two strings match by position: n is at index 5 in `from`, and index 5 of `to` is
          // the line feed.
          const std::string from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
          size_t k = from.find(e);
          if (k == std::string::npos) return false;
          out += to[k];
        }
        ++i;
      } else {
        out += s[i++];
      }
    }
    if (i >= s.size()) return false;
    ++i;
    return true;
  }
  bool ParseValue(Value& v) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == '{') {
      v.kind = Value::kObject;
      ++i;
      Space();
      // The empty object is settled here because the loop demands a key each time round, which
      // also refuses a comma before the closing brace.
      if (i < s.size() && s[i] == '}') return ++i, true;
      while (true) {
        Space();
        std::string key;
        if (!ParseString(key)) return false;
        Space();
        if (i >= s.size() || s[i++] != ':') return false;
        Space();
        // The count must come first, since fields[key] creates the entry.
        if (v.fields.count(key) != 0 || !ParseValue(v.fields[key])) return false;
        Space();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        return i < s.size() && s[i++] == '}';
      }
    }
    if (c == '[') {
      v.kind = Value::kArray;
      ++i;
      Space();
      if (i < s.size() && s[i] == ']') return ++i, true;
      while (true) {
        Space();
        // The item is parsed in place; this vector does not grow again until that call has
        // returned, so the reference stays valid.
        v.items.emplace_back();
        if (!ParseValue(v.items.back())) return false;
        Space();
        if (i < s.size() && s[i] == ',') {
          ++i;
          continue;
        }
        return i < s.size() && s[i++] == ']';
      }
    }
    if (c == '"') {
      v.kind = Value::kString;
      return ParseString(v.text);
    }
    if (Literal("null")) return v.kind = Value::kNull, true;
    if (Literal("true")) return v.kind = Value::kBool, v.boolean = true, true;
    if (Literal("false")) return v.kind = Value::kBool, v.boolean = false, true;
    const char* start = s.c_str() + i;
    char* end = nullptr;
    v.kind = Value::kNumber;
    v.number = std::strtod(start, &end);
    // strtod leaves `end` at `start` when it finds no number, which refuses a stray character such
    // as ']'.
    if (end == start) return false;
    i += static_cast<size_t>(end - start);
    return true;
  }

  const std::string& s;
  size_t i = 0;
};

}  // namespace minijson

#endif  // SKLADAR_TESTS_MINI_JSON_H_
