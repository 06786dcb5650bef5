// The library's functions that the web checker calls, loaded from the
// shared library the first time one is called. Most runs never check web
// links, and loading it with the program (and the TLS, LDAP and Kerberos
// libraries it needs) would cost every run several megabytes of memory and
// tens of milliseconds before it starts.
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <ctime>

#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace {

// Entry points found by name in the shared library. `loaded` is true only when every one was
// found, and each wrapper below checks it before calling, so no null pointer is called.
struct CurlLibrary {
  bool loaded = false;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  void (*free)(void*) = nullptr;
  time_t (*getdate)(const char*, const time_t*) = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
  CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
  CURLU* (*url)() = nullptr;
  void (*url_cleanup)(CURLU*) = nullptr;
  CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int) = nullptr;
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  const char* (*url_strerror)(CURLUcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

// The function type comes from the field passed in, so each field's type must match the real
// signature of the function named.
template <typename Fn>
bool Find(void* handle, const char* name, Fn*& fn) {
  fn = reinterpret_cast<Fn*>(::dlsym(handle, name));
  return fn != nullptr;
}

CurlLibrary Load() {
  CurlLibrary lib;
  // RTLD_NOW resolves all of the library's symbols at open, so a missing dependency fails here
  // rather than at a later call. RTLD_LOCAL keeps its symbols from resolving references of
  // libraries loaded later.
  void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return lib;
  // && stops at the first name not found, leaving later pointers null and `loaded` false. A
  // library lacking only curl_multi_wakeup therefore counts as not loaded at all.
  lib.loaded =
      Find(handle, "curl_global_init", lib.global_init) &&
      Find(handle, "curl_easy_init", lib.easy_init) &&
      Find(handle, "curl_easy_setopt", lib.easy_setopt) &&
      Find(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
      Find(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
      Find(handle, "curl_easy_strerror", lib.easy_strerror) &&
      Find(handle, "curl_free", lib.free) && Find(handle, "curl_getdate", lib.getdate) &&
      Find(handle, "curl_multi_init", lib.multi_init) &&
      Find(handle, "curl_multi_add_handle", lib.multi_add_handle) &&
      Find(handle, "curl_multi_remove_handle", lib.multi_remove_handle) &&
      Find(handle, "curl_multi_cleanup", lib.multi_cleanup) &&
      Find(handle, "curl_multi_info_read", lib.multi_info_read) &&
      Find(handle, "curl_multi_perform", lib.multi_perform) &&
      Find(handle, "curl_multi_poll", lib.multi_poll) &&
      Find(handle, "curl_multi_wakeup", lib.multi_wakeup) && Find(handle, "curl_url", lib.url) &&
      Find(handle, "curl_url_cleanup", lib.url_cleanup) &&
      Find(handle, "curl_url_get", lib.url_get) && Find(handle, "curl_url_set", lib.url_set) &&
      Find(handle, "curl_url_strerror", lib.url_strerror) &&
      Find(handle, "curl_slist_append", lib.slist_append) &&
      Find(handle, "curl_slist_free_all", lib.slist_free_all);
  // The handle stays open for the rest of the run.
  return lib;
}

const CurlLibrary& Library() {
  // A function-local static, so the library is opened once, on the first call to any wrapper, and
  // C++ makes that first initialisation thread-safe.
  static const CurlLibrary lib = Load();
  return lib;
}

}  // namespace

// Without the library, every call fails the way the library itself reports
// a failure, so the checker's own error paths take over.
extern "C" {

// These definitions carry the library's own names with C linkage, so the checker's calls bind to
// them and reach the library only through the table above.
CURLcode curl_global_init(long flags) {
  return Library().loaded ? Library().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() { return Library().loaded ? Library().easy_init() : nullptr; }

// The value's type follows from the option's number, as in the library.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  // A va_list cannot be handed on to another variadic function. The one value is read here with
  // its real type and passed on as a plain argument.
  if (!Library().loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, option);
  CURLcode code = CURLE_OK;
  // Option numbers sit in ranges by value type. Below CURLOPTTYPE_OBJECTPOINT the value is a long,
  // e.g. CURLOPT_TIMEOUT.
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = Library().easy_setopt(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_OFF_T) {
    code = Library().easy_setopt(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_BLOB) {
    code = Library().easy_setopt(curl, option, va_arg(args, curl_off_t));
  } else {
    code = Library().easy_setopt(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return code;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  if (!Library().loaded) return CURLE_FAILED_INIT;
  va_list args;
  va_start(args, info);
  // Every CURLINFO request passes one pointer to where the answer goes, so reading a single void*
  // serves all of them.
  void* out = va_arg(args, void*);
  va_end(args);
  return Library().easy_getinfo(curl, info, out);
}

void curl_easy_cleanup(CURL* curl) {
  if (Library().loaded) Library().easy_cleanup(curl);
}

const char* curl_easy_strerror(CURLcode code) {
  // Without the library the message is a fixed text, never null, so callers can print it as is.
  return Library().loaded ? Library().easy_strerror(code) : "the web library cannot be loaded";
}

void curl_free(void* p) {
  if (Library().loaded) Library().free(p);
}

time_t curl_getdate(const char* p, const time_t* unused) {
  // -1 is also what curl_getdate gives for a date it cannot parse.
  return Library().loaded ? Library().getdate(p, unused) : -1;
}

CURLM* curl_multi_init() { return Library().loaded ? Library().multi_init() : nullptr; }

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
  // The multi calls report CURLM_INTERNAL_ERROR when the library is missing, a code those calls
  // can return themselves.
  return Library().loaded ? Library().multi_add_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
  return Library().loaded ? Library().multi_remove_handle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  return Library().loaded ? Library().multi_cleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  return Library().loaded ? Library().multi_info_read(multi, left) : nullptr;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  return Library().loaded ? Library().multi_perform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extra_count,
                          int timeout_ms, int* ret) {
  return Library().loaded ? Library().multi_poll(multi, extra, extra_count, timeout_ms, ret)
                          : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
  return Library().loaded ? Library().multi_wakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLU* curl_url() { return Library().loaded ? Library().url() : nullptr; }

void curl_url_cleanup(CURLU* url) {
  if (Library().loaded) Library().url_cleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart what, char** part, unsigned int flags) {
  // The URL calls report CURLUE_OUT_OF_MEMORY when the library is missing, a failure callers
  // already handle from the library.
  return Library().loaded ? Library().url_get(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart what, const char* part, unsigned int flags) {
  return Library().loaded ? Library().url_set(url, what, part, flags) : CURLUE_OUT_OF_MEMORY;
}

const char* curl_url_strerror(CURLUcode code) {
  return Library().loaded ? Library().url_strerror(code) : "the web library cannot be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  // A null list is what curl_slist_append returns when it fails.
  return Library().loaded ? Library().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (Library().loaded) Library().slist_free_all(list);
}

}  // extern "C"
