// GMime 3's whole-process decode, the peer of DecodeMailFiles: starts,
// reads every mail file of a folder, parses each and writes its From and
// Subject and the text of its text parts (UTF-8, each mail followed by a
// form-feed line). glibc's charset modules are kept loaded for the run (one
// conversion per charset of the corpus held open), since otherwise each
// Japanese part loads and unloads the ISO-2022-JP module again.
// Usage: GMimeDecodeMailFiles FOLDER OUTPUT
#include <gmime/gmime.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "bench/decode/DisplayOutput.h"
#include "bench/decode/MailFileList.h"
#include "platform/files/FileReadBuffer.h"

namespace {

void WriteText(GMimeObject*, GMimeObject* part, gpointer data) {
  if (!GMIME_IS_TEXT_PART(part)) return;
  char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
  if (text != nullptr) std::fputs(text, static_cast<std::FILE*>(data));
  g_free(text);
}

void WriteMail(std::string_view mail, std::FILE* out) {
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(mail.data(), mail.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  if (message != nullptr) {
    if (InternetAddressList* from = g_mime_message_get_from(message)) {
      char* text = internet_address_list_to_string(from, nullptr, FALSE);
      std::fprintf(out, "From: %s\r\n", text != nullptr ? text : "");
      g_free(text);
    }
    const char* subject = g_mime_message_get_subject(message);
    std::fprintf(out, "Subject: %s\r\n\r\n", subject != nullptr ? subject : "");
    g_mime_message_foreach(message, WriteText, out);
    g_object_unref(message);
  }
  g_object_unref(parser);
  g_object_unref(stream);
  std::fputs("\f\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* out = taruvo::bench::OpenDisplayOutput(argc, argv);
  if (out == nullptr) return argc != 3 ? 2 : 1;
  g_mime_init();
  std::vector<iconv_t> loaded;
  for (const char* from : {"ISO-2022-JP", "UTF-8", "SHIFT_JIS", "EUC-JP"}) {
    const iconv_t cd = iconv_open("UTF-8", from);
    if (cd != reinterpret_cast<iconv_t>(-1)) loaded.push_back(cd);
  }
  // The same reading as ours: one kept buffer, never zero-filled.
  taruvo::FileReadBuffer buffer;
  int unread = 0;
  for (const std::filesystem::path& path : taruvo::bench::MailFilesIn(argv[1])) {
    if (buffer.Read(path)) {
      WriteMail(buffer.Bytes(), out);
    } else {
      ++unread;
    }
  }
  for (const iconv_t cd : loaded) iconv_close(cd);
  g_mime_shutdown();
  const bool written = std::fclose(out) == 0;
  if (unread != 0) std::fprintf(stderr, "%s: %d files could not be read\n", argv[0], unread);
  return written && unread == 0 ? 0 : 1;
}
