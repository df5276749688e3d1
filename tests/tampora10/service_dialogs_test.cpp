// The link-kind and language dialogs, the user guide and the keys of the main window.
#include <gtest/gtest.h>

#include "dialogs/form_service_kommunikation.h"
#include "dialogs/form_service_sprache.h"
#include "windows_fixture.h"

namespace {

using dialogs::FormServiceKommunikation;
using dialogs::FormServiceSprache;
using Kind = ui::ScriptedInteraction::Kind;

// Drives the link-kind and language dialogs and the F1 user-guide key through the MainWindow
// fixture, whose scripted interaction records message boxes and opened documents. ServiceDialogs
// shows a dialog modally with a script that clicks buttons or sends keys while it is up; the tests
// then read the dialog's search flags, panel colours and modal result. The link-kind dialog stores
// its choice in the search flags only on OK and repaints its panels from them on each show,
// clSkyBlue marking a chosen kind and clSilver an unchosen one. UserGuide collects the paths
// handed to OpenDocument, folderHelp plus a German or English PDF name.
class ServiceDialogs : public MainWindow {
 protected:
  // Shows a dialog modally and lets the script act on it once it is up.
  int showWith(ui::Form& dialog, std::function<void()> act) {
    // The hook is installed before showModal so the script can act while the dialog is up; every
    // script here ends the dialog itself with a button or key.
    ui::Application::instance().setModalHook([act](ui::Form&) { act(); });
    return dialog.showModal();
  }
};

TEST_F(ServiceDialogs, LinkKindsPanelShowsTheChosenKinds) {
  const struct {
    uint8_t rs232usb, bluetooth, network;
    const char* text;
  } cases[] = {{1, 0, 0, " RS232 + USB"}, {0, 1, 0, " Bluetooth"}, {1, 1, 1, " RS232 + USB, Bluetooth"}, {0, 0, 1, " "}};
  for (const auto& c : cases) {
    FormServiceKommunikation->searchRS232USB = c.rs232usb;
    FormServiceKommunikation->searchBluetooth = c.bluetooth;
    FormServiceKommunikation->searchLANWLAN = c.network;
    FormServiceKommunikation->showKommunikation();
    EXPECT_EQ(tampora10::Form_Main->Panel_Kommunikation.caption(), c.text);
  }
}

TEST_F(ServiceDialogs, LinkKindsChangeOnlyOnOk) {
  auto& dialog = *FormServiceKommunikation;
  // The network button is disabled, so only the other two kinds can be toggled here.
  EXPECT_FALSE(dialog.SpeedButton_LANWLAN.enabled());
  // Toggle both and leave with Esc: nothing changes, and the next show repaints from the flags.
  int result = showWith(dialog, [&] {
    dialog.SpeedButton_RS232USB.click();
    dialog.SpeedButton_Bluetooth.click();
    EXPECT_EQ(dialog.Panel_RS232USB.color(), ui::clSilver);
    EXPECT_EQ(dialog.Panel_Bluetooth.color(), ui::clSkyBlue);
    dialog.dispatchKeyDown(ui::VK_ESCAPE, ui::ssNone);
  });
  // Esc gives mrAbort and leaves RS232 + USB at 1 and Bluetooth at 0, although both panels had
  // flipped.
  EXPECT_EQ(result, ui::mrAbort);
  EXPECT_EQ(dialog.searchRS232USB, 1);
  EXPECT_EQ(dialog.searchBluetooth, 0);

  // The second show repaints from the unchanged flags, undoing the colours the aborted show left.
  result = showWith(dialog, [&] {
    EXPECT_EQ(dialog.Panel_RS232USB.color(), ui::clSkyBlue);
    EXPECT_EQ(dialog.Panel_Bluetooth.color(), ui::clSilver);
    dialog.SpeedButton_Bluetooth.click();
    dialog.dispatchKeyDown(ui::VK_RETURN, ui::ssNone);
  });
  // Return keeps the toggled Bluetooth and gives mrOk; the untouched network flag stays 0.
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(dialog.searchRS232USB, 1);
  EXPECT_EQ(dialog.searchBluetooth, 1);
  EXPECT_EQ(dialog.searchLANWLAN, 0);
}

TEST_F(ServiceDialogs, KeysCountOnlyWithoutModifiers) {
  auto& dialog = *FormServiceKommunikation;
  int result = showWith(dialog, [&] {
    dialog.dispatchKeyDown(ui::VK_RETURN, ui::ssShift);
    dialog.dispatchKeyDown(ui::VK_ESCAPE, ui::ssCtrl);
    dialog.dispatchKeyDown('P', ui::ssCtrl | ui::ssShift);
    // Return with Shift, Esc with Ctrl and Ctrl+Shift+P all leave the result at mrNone, so the OK
    // button has to close the dialog.
    EXPECT_EQ(dialog.modalResult(), ui::mrNone);
    dialog.SpeedButton_OK.click();
  });
  EXPECT_EQ(result, ui::mrOk);
}

TEST_F(ServiceDialogs, NetworkFlagFromTheFileSurvivesOk) {
  // The dialog cannot set the network kind itself, yet a value read from the settings file marks
  // its panel and survives OK.
  writeSettings(std::string("\x01\x01\x00\x01", 4));
  tampora10::Form_Main->show();
  auto& dialog = *FormServiceKommunikation;
  EXPECT_EQ(showWith(dialog, [&] {
              EXPECT_EQ(dialog.Panel_LANWLAN.color(), ui::clSkyBlue);
              dialog.SpeedButton_OK.click();
            }),
            ui::mrOk);
  EXPECT_EQ(dialog.searchLANWLAN, 1);
}

TEST_F(ServiceDialogs, DialogsFollowTheLanguageAndCentreOnTheMainWindow) {
  tampora10::Form_Main->setBounds(100, 50, 900, 600);
  for (uint8_t language : {0, 1}) {
    tampora10::Form_Main->language = language;
    auto& links = *FormServiceKommunikation;
    showWith(links, [&] {
      EXPECT_EQ(links.caption(), language ? "Communication" : "Kommunikation");
      EXPECT_EQ(links.SpeedButton_LANWLAN.caption(), language ? "Network" : "Netzwerk");
      EXPECT_EQ(links.SpeedButton_Abbrechen.caption(), language ? "Cancel" : "Abbrechen");
      // With the main window at left 100 and width 900 the dialog's left is 550 minus half its
      // width; the top is 350 minus half its height.
      EXPECT_EQ(links.left(), 100 + 900 / 2 - links.width() / 2);
      EXPECT_EQ(links.top(), 50 + 600 / 2 - links.height() / 2);
      links.SpeedButton_Abbrechen.click();
    });
    auto& sprache = *FormServiceSprache;
    showWith(sprache, [&] {
      EXPECT_EQ(sprache.caption(), language ? "Language" : "Sprache");
      EXPECT_EQ(sprache.SpeedButton_Abbrechen.caption(), language ? "Cancel" : "Abbrechen");
      sprache.SpeedButton_Abbrechen.click();
    });
  }
}

TEST_F(ServiceDialogs, LanguageChoiceLivesInThePanels) {
  auto& dialog = *FormServiceSprache;
  // French and Italian are disabled, leaving German and English.
  EXPECT_FALSE(dialog.SpeedButton_Francais.enabled());
  EXPECT_FALSE(dialog.SpeedButton_Italiano.enabled());
  EXPECT_EQ(showWith(dialog, [&] {
              dialog.SpeedButton_Deutsch.click();
              dialog.SpeedButton_OK.click();
            }),
            ui::mrOk);
  EXPECT_EQ(dialog.Panel_Deutsch.color(), ui::clSkyBlue);
  EXPECT_EQ(dialog.Panel_English.color(), ui::clSilver);
  // OK leaves the choice in the panel colours; language is checked only after saveSettings.
  tampora10::Form_Main->saveSettings();
  EXPECT_EQ(tampora10::Form_Main->language, 0);
}

class UserGuide : public MainWindow {
 protected:
  std::string german() const { return tampora10::Form_Main->folderHelp + "Benutzerhandbuch Tampora10.pdf"; }
  std::string english() const { return tampora10::Form_Main->folderHelp + "User Guide Tampora10.pdf"; }
  std::vector<std::string> opened() const {
    std::vector<std::string> targets;
    for (const auto& call : interaction_->callsOf(Kind::OpenDocument)) targets.push_back(call.text);
    return targets;
  }
};

TEST_F(UserGuide, F1OpensTheGuideOfTheLanguageElseTheOther) {
  // Only the German guide exists, so the English setting (language 1) falls back to it; once the
  // English file exists F1 opens that one.
  testsupport::writeFile(german(), "%PDF");
  tampora10::Form_Main->language = 1;
  tampora10::Form_Main->dispatchKeyDown(ui::VK_F1, ui::ssNone);
  EXPECT_EQ(opened(), std::vector<std::string>{german()});

  testsupport::writeFile(english(), "%PDF");
  interaction_->clear();
  tampora10::Form_Main->dispatchKeyDown(ui::VK_F1, ui::ssNone);
  EXPECT_EQ(opened(), std::vector<std::string>{english()});
}

TEST_F(UserGuide, F1WithModifiersDoesNothing) {
  testsupport::writeFile(german(), "%PDF");
  tampora10::Form_Main->dispatchKeyDown(ui::VK_F1, ui::ssShift);
  tampora10::Form_Main->dispatchKeyDown(ui::VK_F1, ui::ssCtrl);
  // With a modifier, F1 neither opens a file nor shows a box.
  EXPECT_TRUE(interaction_->calls().empty());
}

TEST_F(UserGuide, MissingGuidesShowTheirBoxAndOpenNothing) {
  // F1 also acts from the link dialog; with no guide written, one box reports the guide missing
  // and nothing is opened.
  FormServiceKommunikation->dispatchKeyDown(ui::VK_F1, ui::ssNone);
  EXPECT_TRUE(opened().empty());
  auto boxes = interaction_->callsOf(Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Das Benutzerhandbuch ist nicht vorhanden. \n\n");
}

}  // namespace
