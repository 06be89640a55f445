// The options' side of the protocol, for any table of options: the "option"
// lines of the answer to "uci", and "setoption", which reads a value by its
// option's type, stores it and runs what setting the option does.
#include "uci/options.h"

#include <strings.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "uci/input.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

// Copies `text` with runs of blanks made one space and blanks at both ends
// removed.
void squeeze(const char* text, size_t n, char* out, size_t outSize) {
  size_t k = 0;
  int blank = 0;
  for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      blank = k > 0;
      continue;
    }
    if (blank && k + 1 < outSize) out[k++] = ' ';
    blank = 0;
    if (k + 1 < outSize) out[k++] = c;
  }
  out[k] = '\0';
}

// The integer the whole text names, clamped into [lo, hi]; 0 when the text
// is no integer.
int read_spin(const char* text, int lo, int hi, int* value) {
  if (text[0] == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  long long v = strtoll(text, &end, 10);
  if (end == text || *end != '\0') return 0;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  *value = int(v);
  return 1;
}

// A check option's value: "true" or "false", in any case; 0 for anything
// else.
int read_check(const char* text, int* value) {
  if (strcasecmp(text, "true") == 0) {
    *value = 1;
  } else if (strcasecmp(text, "false") == 0) {
    *value = 0;
  } else {
    return 0;
  }
  return 1;
}

// Sets a string option; a value too long for it changes nothing.
int set_string(char* field, size_t size, const char* value) {
  // GUIs write an empty string as "<empty>".
  if (strcmp(value, "<empty>") == 0) value = "";
  const size_t n = strlen(value);
  if (n >= size) {
    info_string("file name too long; unchanged");
    return 0;
  }
  memcpy(field, value, n + 1);
  return 1;
}

using enum UciOptionType;

// The words of UciOptionType's types, in its order.
constexpr const char* TypeWords[] = {"spin", "check", "combo", "string", "button"};

// Appends printf-style text to `out`, as much as fits.
__attribute__((format(printf, 3, 4))) void append(char* out, size_t outSize, const char* format,
                                                  ...) {
  const size_t n = strlen(out);
  if (n + 1 >= outSize) return;
  va_list args;
  va_start(args, format);
  vsnprintf(out + n, outSize - n, format, args);
  va_end(args);
}

void print_option(const UciOption& o) {
  char line[512];
  snprintf(line, sizeof line, "option name %s type %s", o.name, TypeWords[int(o.type)]);
  switch (o.type) {
  case SPIN:
    append(line, sizeof line, " default %d min %d max %d", o.defaultNumber, o.min, option_max(o));
    break;
  case CHECK:
    append(line, sizeof line, " default %s", o.defaultNumber ? "true" : "false");
    break;
  case COMBO:
    append(line, sizeof line, " default %s", o.choices[size_t(o.defaultNumber)]);
    for (const char* choice : o.choices) append(line, sizeof line, " var %s", choice);
    break;
  case STRING:
    append(line, sizeof line, " default %s", o.defaultText[0] ? o.defaultText : "<empty>");
    break;
  case BUTTON:
    break;
  }
  send_line(line);
}

// Stores the value of a "setoption" in the option's place; when it cannot be
// read, says so (with the range or the choices) and returns 0.
int store(UciOptions& values, const UciOption& o, const char* value, int hasValue) {
  char notice[256];
  switch (o.type) {
  case BUTTON:
    return 1;
  case CHECK:
    if (read_check(value, &(values.*o.number))) return 1;
    snprintf(notice, sizeof notice, "%s takes true or false; unchanged", o.name);
    break;
  case SPIN:
    if (hasValue && read_spin(value, o.min, option_max(o), &(values.*o.number))) return 1;
    if (o.unit != nullptr) {
      snprintf(notice, sizeof notice, "%s needs a whole number of %s; unchanged", o.name, o.unit);
    } else {
      snprintf(notice, sizeof notice, "%s needs a whole number from %d to %d; unchanged", o.name,
               o.min, option_max(o));
    }
    break;
  case COMBO:
    for (size_t i = 0; i < o.choices.size(); ++i) {
      if (strcasecmp(value, o.choices[i]) == 0) {
        values.*o.number = int(i);
        return 1;
      }
    }
    snprintf(notice, sizeof notice, "%s takes", o.name);
    for (size_t i = 0; i < o.choices.size(); ++i) {
      const char* joint = i == 0 ? " " : i + 1 < o.choices.size() ? ", " : " or ";
      append(notice, sizeof notice, "%s%s", joint, o.choices[i]);
    }
    append(notice, sizeof notice, "; unchanged");
    break;
  case STRING:
    if (hasValue) return set_string(values.*o.text, sizeof(UciText), value);
    snprintf(notice, sizeof notice, "%s needs a value; unchanged", o.name);
    break;
  }
  info_string(notice);
  return 0;
}

} // namespace

int option_max(const UciOption& option) {
  if (option.systemMax == nullptr) return option.max;
  const int limit = option.systemMax();
  return limit > 0 && limit < option.max ? limit : option.max;
}

bool option_offered(const UciOption& option) {
  return option.type != UciOptionType::SPIN || option_max(option) > option.min;
}

void print_options(std::span<const UciOption> table) {
  for (const UciOption& o : table)
    if (option_offered(o)) print_option(o);
}

void command_setoption(UciSession& s, const char* line, std::span<const UciOption> table) {
  static char name[UCI_LINE_SIZE];
  static char value[UCI_LINE_SIZE];
  // "setoption name <id> [value <x>]": the id may hold spaces, so it runs up
  // to the word "value".
  const char* p = strstr(line, "setoption");
  p = p ? p + 9 : line;
  while (*p == ' ' || *p == '\t') ++p;
  if (strncmp(p, "name", 4) != 0 || (p[4] != ' ' && p[4] != '\t' && p[4] != '\0')) {
    info_string("setoption without a name ignored");
    return;
  }
  p += 4;
  const char* v = nullptr;
  for (const char* q = p; (q = strstr(q, "value")) != nullptr; q += 5) {
    const int starts = q == p || q[-1] == ' ' || q[-1] == '\t';
    const int ends = q[5] == '\0' || q[5] == ' ' || q[5] == '\t';
    if (starts && ends) {
      v = q;
      break;
    }
  }
  squeeze(p, v ? size_t(v - p) : strlen(p), name, sizeof name);
  squeeze(v ? v + 5 : "", v ? strlen(v + 5) : 0, value, sizeof value);

  for (const UciOption& o : table) {
    if (strcasecmp(name, o.name) != 0 || !option_offered(o)) continue;
    if (store(s.options, o, value, v != nullptr) && o.set != nullptr) o.set(s);
    return;
  }
  char notice[160];
  snprintf(notice, sizeof notice, "no such option: %.100s", name);
  info_string(notice);
}
