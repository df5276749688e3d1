// The WiFi window: its captions, the masked key, the refusal of texts that cannot travel in a
// request line, and its texts on their way to the simulated WiFi module.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "device/comport.h"
#include "device/stepper_commands.h"
#include "devsim/simulator.h"
#include "devsim/stepper_controller.h"
#include "dialogs/form_tdsp.h"
#include "dialogs_fixture.h"
#include "support/program_port.h"
#include "ui/caption_fit.h"

namespace dialogstest {
namespace {

using dialogs::FormTDSP;

class Tdsp : public Windows {
 protected:
  void SetUp() override {
    Windows::SetUp();
    ui::Application::instance().createForm(FormTDSP);
  }
  void TearDown() override {
    device::comPortClose(device::comPortHandle);
    Windows::TearDown();
    FormTDSP = nullptr;
  }

  // Fills the window, presses OK (or the key given) and returns the modal result; boxes the
  // window shows are recorded by the interaction.
  int answer(const std::string& ssid, const std::string& key, uint16_t press = ui::VK_RETURN) {
    FormTDSP->Edit_SSID0.setText(ssid);
    FormTDSP->Edit_Key0.setText(key);
    bool refused = false;
    const int result = showWith(*FormTDSP, [&] {
      uint16_t code = press;
      FormTDSP->FormKeyDown(FormTDSP, code, ui::ssNone);
      // A refused OK leaves the window up: cancel it to end the modal loop.
      if (FormTDSP->visible() && FormTDSP->modalResult() == ui::mrNone) {
        refused = true;
        FormTDSP->SpeedButton_Abbrechen.click();
      }
    });
    return refused ? -1 : result;
  }
};

TEST_F(Tdsp, CaptionsFollowTheLanguage) {
  expectCaptionsFollowTheLanguage(*FormTDSP, {{FormTDSP, "Netzwerk - WiFi", "Network - WiFi"},
                                              {&FormTDSP->Label_SSID0, "SSID:", "SSID:"},
                                              {&FormTDSP->Label_Key0, "Key:", "Key:"},
                                              {&FormTDSP->SpeedButton_OK, "OK", "OK"},
                                              {&FormTDSP->SpeedButton_Abbrechen, "Abbrechen", "Cancel"}});
}

TEST_F(Tdsp, LooksAsDescribed) {
  EXPECT_EQ(FormTDSP->Edit_Key0.passwordChar(), '*');
  EXPECT_EQ(FormTDSP->Edit_SSID0.passwordChar(), 0);
  for (ui::Edit* edit : {&FormTDSP->Edit_SSID0, &FormTDSP->Edit_Key0}) {
    EXPECT_EQ(edit->maxLength(), 30);
    EXPECT_FALSE(edit->contextMenu());
    EXPECT_FALSE(edit->border());
    EXPECT_EQ(edit->color(), ui::clSkyBlue);
  }
  EXPECT_EQ(FormTDSP->Panel_SSID0.color(), ui::clSkyBlue);
  EXPECT_EQ(FormTDSP->Panel_OK.left(), 49);
  EXPECT_EQ(FormTDSP->Panel_Abbrechen.left(), 145);
  EXPECT_EQ(FormTDSP->Panel_Mitte.top(), 72);
}

TEST_F(Tdsp, OkGivesOneAndTheCallerReadsTheClearKey) {
  EXPECT_EQ(answer("Hall 2", "s3cret key!"), ui::mrOk);
  EXPECT_EQ(FormTDSP->Edit_Key0.text(), "s3cret key!");
  EXPECT_EQ(FormTDSP->Edit_SSID0.text(), "Hall 2");
  EXPECT_TRUE(interaction_->callsOf(Kind::MessageBox).empty());
  // Empty texts are plain text too.
  EXPECT_EQ(answer("", ""), ui::mrOk);
}

// A text of the module longer than its field opens on its beginning, and the field says so in
// numbers only: the key's characters show nowhere but as stars. A text the person puts in is
// theirs, and the sign goes with it.
TEST_F(Tdsp, AModuleTextLongerThanItsFieldOpensOnItsBeginningMarked) {
  const std::string ssid = "Werkhalle-Nord-Stempelstation-01";
  const std::string key = "0123456789abcdefghij0123456789ABCDEFGHIJ";
  struct Case {
    uint8_t language;
    const char *ssidCaption, *keyCaption, *keyHintBegins;
  };
  const Case cases[] = {
      {0, "SSID: (gekürzt: 30 von 32 Zeichen)", "Key: (gekürzt: 30 von 40 Zeichen)",
       "Das Modul hält 40 Zeichen, das Feld zeigt die ersten 30."},
      {1, "SSID: (cut: 30 of 32 characters)", "Key: (cut: 30 of 40 characters)",
       "The module holds 40 characters; the field shows the first 30."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.language});
    tampora10::Form_Main->language = c.language;
    FormTDSP->presetModuleText(FormTDSP->Edit_SSID0, {ssid});
    FormTDSP->presetModuleText(FormTDSP->Edit_Key0, {key});
    showWith(*FormTDSP, [&] {
      EXPECT_EQ(FormTDSP->Edit_SSID0.text(), ssid.substr(0, 30));
      EXPECT_EQ(FormTDSP->Edit_Key0.text(), key.substr(0, 30));
      EXPECT_EQ(FormTDSP->Label_SSID0.caption(), c.ssidCaption);
      EXPECT_EQ(FormTDSP->Label_Key0.caption(), c.keyCaption);
      const std::string hint = FormTDSP->Edit_Key0.hint();
      EXPECT_EQ(hint.rfind(c.keyHintBegins, 0), 0u) << hint;
      // Anywhere on the field, not only on its line of text.
      EXPECT_EQ(FormTDSP->Panel_Key0.hint(), hint);
      EXPECT_FALSE(FormTDSP->Edit_SSID0.hint().empty());
      for (std::size_t at = 0; at + 4 <= key.size(); ++at) {
        EXPECT_EQ(hint.find(key.substr(at, 4)), std::string::npos) << hint;
        EXPECT_EQ(FormTDSP->Label_Key0.caption().find(key.substr(at, 4)), std::string::npos);
      }

      FormTDSP->Edit_SSID0.setText("Hall 3");
      EXPECT_EQ(FormTDSP->Label_SSID0.caption(), "SSID:");
      EXPECT_EQ(FormTDSP->Edit_SSID0.hint(), "");
      EXPECT_EQ(FormTDSP->Panel_SSID0.hint(), "");
      EXPECT_EQ(FormTDSP->Label_Key0.caption(), c.keyCaption);
      // Put back as it opened, it is the module's beginning again.
      FormTDSP->Edit_SSID0.setText(ssid.substr(0, 30));
      EXPECT_EQ(FormTDSP->Label_SSID0.caption(), c.ssidCaption);
      FormTDSP->SpeedButton_Abbrechen.click();
    });
  }
  // The window is reused: a text that fits opens plain.
  FormTDSP->presetModuleText(FormTDSP->Edit_SSID0, {"Workshop"});
  FormTDSP->presetModuleText(FormTDSP->Edit_Key0, {key.substr(0, 30)});
  showWith(*FormTDSP, [&] {
    EXPECT_EQ(FormTDSP->Edit_Key0.text(), key.substr(0, 30));
    for (ui::Label* label : {&FormTDSP->Label_SSID0, &FormTDSP->Label_Key0})
      EXPECT_EQ(label->caption().back(), ':') << label->caption();
    for (ui::Control* field :
         {static_cast<ui::Control*>(&FormTDSP->Edit_SSID0), static_cast<ui::Control*>(&FormTDSP->Edit_Key0),
          static_cast<ui::Control*>(&FormTDSP->Panel_SSID0), static_cast<ui::Control*>(&FormTDSP->Panel_Key0)})
      EXPECT_EQ(field->hint(), "");
    FormTDSP->SpeedButton_Abbrechen.click();
  });
}

// What a field does not hold of the module's text, its caption says, by the same measure as the
// field is cut (characters, never bytes), and its hint says why; what OK sends of an unchanged
// field is the module's own text as it came, or nothing. The person's text goes as typed.
TEST_F(Tdsp, AFieldSaysWhatItDoesNotHoldOfTheModulesText) {
  using Read = dialogs::ModuleText::Read;
  const std::string wpaBeginning = "0123456789abcdefghij0123456789ABCDEFGHIJKLMNOP";  // 46 of 63
  const std::string umlauts = "\xC3\x84\xC3\x96\xC3\x9C";
  struct Case {
    const char* what;
    bool key;
    dialogs::ModuleText text;
    std::string shown;
    const char *german, *english;  // the caption
    const char* hintBegins;        // in English
    std::optional<std::string> sent;  // by OK, unchanged
  };
  const Case cases[] = {
      {"a name that fits", false, {"Workshop"}, "Workshop", "SSID:", "SSID:", "", "Workshop"},
      {"a Latin-1 name", false, {"B\xFCro-Nord"}, "B\xC3\xBCro-Nord", "SSID:", "SSID:", "", std::nullopt},
      {"a UTF-8 name", false, {"B\xC3\xBCro-Nord"}, "B\xC3\xBCro-Nord", "SSID:", "SSID:", "", std::nullopt},
      {"a UTF-8 name of 32 bytes cut inside a character's bytes", false,
       {"Halle-Nord-Stempelstation-2-T\xC3\xBCr"}, "Halle-Nord-Stempelstation-2-T\xC3\xBC",
       "SSID: (gekürzt: 30 von 31 Zeichen)", "SSID: (cut: 30 of 31 characters)",
       "The module holds 31 characters; the field shows the first 30.", std::nullopt},
      {"a name with a control character", false, {"Hall\t2"}, "Hall\xE2\x90\x89" "2", "SSID:", "SSID:", "",
       std::nullopt},
      {"the beginning of a WPA key", true, {wpaBeginning, Read::Beginning}, wpaBeginning.substr(0, 30),
       "Key: (gekürzt: 30 von über 46 Zeichen)", "Key: (cut: 30 of more than 46 characters)",
       "The module holds more than 46 characters; the field shows the first 30.", std::nullopt},
      {"a beginning that ends inside a character", false,
       {"x" + umlauts + umlauts + umlauts + "\xC3", Read::Beginning}, "x" + umlauts + umlauts + umlauts,
       "SSID: (gekürzt: 10 von über 10 Zeichen)", "SSID: (cut: 10 of more than 10 characters)",
       "The module holds more than 10 characters; the field shows the first 10.", std::nullopt},
      {"a name not read, one read before", false, {"Stale", Read::Failed}, "Stale", "SSID: (nicht gelesen)",
       "SSID: (not read)", "The module's text could not be read; the field shows the one read before.",
       std::nullopt},
      {"a key not read, none read before", true, {"", Read::Failed}, "", "Key: (nicht gelesen)", "Key: (not read)",
       "The module's text could not be read; the field is empty.", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Edit& edit = c.key ? FormTDSP->Edit_Key0 : FormTDSP->Edit_SSID0;
    ui::Label& label = c.key ? FormTDSP->Label_Key0 : FormTDSP->Label_SSID0;
    ui::Panel& panel = c.key ? FormTDSP->Panel_Key0 : FormTDSP->Panel_SSID0;
    FormTDSP->presetModuleText(FormTDSP->Edit_SSID0, {"Workshop"});
    FormTDSP->presetModuleText(FormTDSP->Edit_Key0, {"k3y"});
    FormTDSP->presetModuleText(edit, c.text);
    for (uint8_t language : {0, 1}) {
      tampora10::Form_Main->language = language;
      interaction_->clear();
      const int result = showWith(*FormTDSP, [&] {
        EXPECT_EQ(edit.text(), c.shown);
        EXPECT_EQ(label.caption(), language ? c.english : c.german);
        // Within the field's width, over which it stands.
        EXPECT_TRUE(ui::captionFit(label).fits()) << label.caption();
        EXPECT_LE(label.left() + label.width(), panel.left() + panel.width()) << label.caption();
        EXPECT_EQ(panel.hint(), edit.hint());
        if (language) {
          EXPECT_EQ(edit.hint().rfind(c.hintBegins, 0), 0u) << edit.hint();
        }
        EXPECT_EQ(edit.hint().empty(), !*c.hintBegins);
        // OK takes the module's own text whatever its bytes: it is not the person's.
        FormTDSP->SpeedButton_OK.click();
        // A refused OK leaves the window up: cancel it to end the modal loop.
        if (FormTDSP->visible() && FormTDSP->modalResult() == ui::mrNone) FormTDSP->SpeedButton_Abbrechen.click();
      });
      EXPECT_EQ(result, ui::mrOk);
      EXPECT_TRUE(interaction_->callsOf(Kind::MessageBox).empty());
      EXPECT_EQ(FormTDSP->textToSend(edit), c.sent);
    }
    // The person's text goes as typed, and the field says nothing more of the module's.
    edit.setText("Hall 3");
    EXPECT_EQ(label.caption(), c.key ? "Key:" : "SSID:");
    EXPECT_EQ(edit.hint(), "");
    EXPECT_EQ(FormTDSP->textToSend(edit), "Hall 3");
    // Put back as it opened, it is the module's text again.
    edit.setText(c.shown);
    EXPECT_EQ(FormTDSP->textToSend(edit), c.sent);
    EXPECT_EQ(edit.hint().empty(), !*c.hintBegins);
  }
}

TEST_F(Tdsp, EscapeGivesThree) { EXPECT_EQ(answer("Hall 2", "key", ui::VK_ESCAPE), ui::mrAbort); }

TEST_F(Tdsp, TextsThatWouldBreakTheRequestLineAreRefusedWithABox) {
  struct Case {
    const char* what;
    std::string ssid, key;
  };
  const Case cases[] = {
      {"carriage return in the name", "Hall\r2", "key"},
      {"line feed in the key", "Hall 2", "key\nST.RES"},
      {"tab in the name", "Hall\t2", "key"},
      {"NUL in the key", "Hall 2", std::string("ke\0y", 4)},
      {"delete in the name", "Hall\x7f", "key"},
      {"umlaut in the key", "Hall 2", "Schlüssel"},
  };
  for (uint8_t language : {0, 1}) {
    tampora10::Form_Main->language = language;
    for (const Case& c : cases) {
      interaction_->clear();
      EXPECT_EQ(answer(c.ssid, c.key), -1) << c.what;
      auto boxes = interaction_->callsOf(Kind::MessageBox);
      ASSERT_EQ(boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes[0].flags, 0x1010u);
      EXPECT_EQ(boxes[0].caption, language ? "Network - WiFi" : "Netzwerk - WiFi");
      EXPECT_NE(boxes[0].text.find(language ? "printable ASCII characters only" : "nur druckbare ASCII-Zeichen"),
                std::string::npos)
          << boxes[0].text;
    }
  }
}

// The window's texts as the WiFi button sends them, to the simulated module behind the controller.
class TdspOnLine : public Tdsp {
 protected:
  void SetUp() override {
    Tdsp::SetUp();
    sim_.attach(stepper_);
    ASSERT_NO_FATAL_FAILURE(testsupport::openProgramPort(sim_.start()));
    ASSERT_NO_FATAL_FAILURE(testsupport::awaitFirstAnswer(sim_, *stepper_));
  }
  std::shared_ptr<devsim::StepperController> stepper_ = std::make_shared<devsim::StepperController>();
  devsim::Simulator sim_;
};

TEST_F(TdspOnLine, TheLongestTextsReachTheModuleWhole) {
  const std::string ssid(30, 'N');
  const std::string key = "k" + std::string(28, '-') + "y";
  ASSERT_EQ(answer(ssid, key), ui::mrOk);
  std::string reply;
  ASSERT_EQ(device::stepper::wifiQuery("ST.SSID0 " + FormTDSP->Edit_SSID0.text(), reply), device::kResultOk);
  ASSERT_EQ(device::stepper::wifiQuery("ST.KEY0 " + FormTDSP->Edit_Key0.text(), reply), device::kResultOk);
  EXPECT_EQ(stepper_->state().wifiSsid, ssid);
  EXPECT_EQ(stepper_->state().wifiKey, key);
}

TEST_F(TdspOnLine, ASilentModuleEndsThePassThroughAfterHalfASecond) {
  ASSERT_EQ(answer("Hall 2", "key"), ui::mrOk);
  stepper_->setWifiSilent(true);
  std::string reply = "old";
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(device::stepper::wifiQuery("ST.SSID0 " + FormTDSP->Edit_SSID0.text(), reply),
            device::stepper::kResultWifiNoAnswer);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(reply, "");
  // The module was asked again and again until the time ran out.
  size_t fetches = 0;
  for (const auto& request : stepper_->requests())
    if (request.command == devsim::stepper_command::kWifiReceive) ++fetches;
  EXPECT_GE(fetches, 2u);
  // A module that answers again is heard at once.
  stepper_->setWifiSilent(false);
  EXPECT_EQ(device::stepper::wifiQuery("ST.SSID", reply), device::kResultOk);
  EXPECT_EQ(reply, "Workshop");
}

}  // namespace
}  // namespace dialogstest
