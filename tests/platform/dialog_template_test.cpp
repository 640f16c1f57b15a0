/*
 * Reads extended dialog templates from bytes and checks the fields that come out. The program's
 * own viewer template is looked up as a resource and read whole, then cut short or altered to see
 * it refused. A small template written out by hand covers the variable-length parts between the
 * fixed header and the end.
 */
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/resources.h"
#include "resources/viewer_dialog.h"

namespace {

TEST(DialogTemplate, TheViewerTemplateReadsAsItsFields) {
  const ResourceItem* item =
      find_resource(nullptr, reinterpret_cast<const void*>(VIEWER_DIALOG_RESOURCE_ID), RT_DIALOG);
  ASSERT_NE(item, nullptr);
  DialogTemplate dialog{};
  ASSERT_TRUE(read_dialog_template(item->data, item->size, dialog));
  EXPECT_EQ(dialog.help_id, 0u);
  EXPECT_EQ(dialog.ex_style, 0u);
  EXPECT_EQ(dialog.style, 0x90000842u);
  // The same value as flags: 0x80000000, 0x10000000, 0x2, 0x40 and 0x800 add up to 0x90000842.
  EXPECT_EQ(dialog.style, WS_POPUP | WS_VISIBLE | DS_SYSMODAL | DS_SETFONT | DS_CENTER);
  EXPECT_EQ(dialog.item_count, 0);
  EXPECT_EQ(dialog.x, 6);
  EXPECT_EQ(dialog.y, 5);
  EXPECT_EQ(dialog.cx, 496);
  EXPECT_EQ(dialog.cy, 500);
  EXPECT_EQ(dialog.font_points, 8);
  EXPECT_EQ(dialog.font_weight, 0);
  EXPECT_EQ(dialog.font_italic, 0);
  EXPECT_EQ(dialog.font_charset, 1);
}

TEST(DialogTemplate, TheProgramCarriesNoWindowRegionItem) {
  EXPECT_EQ(find_resource(nullptr, reinterpret_cast<const void*>(600), RT_RCDATA), nullptr);
  EXPECT_EQ(find_resource(program_module(), reinterpret_cast<const void*>(600), RT_RCDATA),
            nullptr);
}

TEST(DialogTemplate, EveryShortenedTemplateIsRefused) {
  for (uint32_t size = 0; size < VIEWER_DIALOG_TEMPLATE_SIZE; ++size) {
    // The copy holds exactly `size` bytes, so a reader that trusted the template over the given
    // size would run off its end.
    std::vector<uint8_t> bytes(VIEWER_DIALOG_TEMPLATE, VIEWER_DIALOG_TEMPLATE + size);
    DialogTemplate dialog{};
    EXPECT_FALSE(read_dialog_template(bytes.data(), bytes.size(), dialog)) << size << " bytes";
  }
}

TEST(DialogTemplate, WrongVersionOrSignatureIsRefused) {
  // Byte 0 belongs to the version word, bytes 2 and 3 to the 0xFFFF signature. The copy is made
  // anew each time, so one flipped bit is the whole difference.
  for (size_t at : {0u, 2u, 3u}) {
    std::vector<uint8_t> bytes(VIEWER_DIALOG_TEMPLATE,
                               VIEWER_DIALOG_TEMPLATE + VIEWER_DIALOG_TEMPLATE_SIZE);
    bytes[at] ^= 0x01;
    DialogTemplate dialog{};
    EXPECT_FALSE(read_dialog_template(bytes.data(), bytes.size(), dialog)) << "byte " << at;
  }
}

TEST(DialogTemplate, OrdinalsAndNamesForMenuAndClassAreSkipped) {
  // Header with style 0 (no font), menu as ordinal 7, class "Ab", title "T".
  const std::vector<uint8_t> bytes = {
      0x01, 0x00, 0xFF, 0xFF, 0, 0, 0,    0,    0, 0, 0,   0, 0,   0, 0, 0, 0,   0, 1, 0,
      2,    0,    3,    0,    4, 0, 0xFF, 0xFF, 7, 0, 'A', 0, 'b', 0, 0, 0, 'T', 0, 0, 0};
  // The width and height are the words at offsets 22 and 24. After them, 0xFFFF and 7 form the
  // menu ordinal, and the class and title are 16-bit characters ending in a zero word.
  DialogTemplate dialog{};
  ASSERT_TRUE(read_dialog_template(bytes.data(), bytes.size(), dialog));
  EXPECT_EQ(dialog.cx, 3);
  EXPECT_EQ(dialog.cy, 4);
  // Without DS_SETFONT in the style no font fields follow the title, and the size stays 0.
  EXPECT_EQ(dialog.font_points, 0);
}

}  // namespace
