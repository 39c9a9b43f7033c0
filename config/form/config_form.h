#pragma once
// TConfig: the Configuration form. The user types an address record number
// and an SY value, ticks the values wanted and presses Enter; the entry joins
// the entry list as one config file line, sorted in at its place. The File
// menu creates, opens and saves config files.
//
// The entry list is the form's whole model: every list item holds the bytes
// of one entry line exactly as the file holds them (Qt::UserRole), and Save
// writes those bytes back, so a file opened and saved unedited stays byte for
// byte the same whatever 8-bit character set it was written in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/dialog.h"

class QListWidget;
class QListWidgetItem;

namespace quelt {

class TConfig : public TDialog {
  public:
    TConfig(TServices& services, QWidget* parent);
    ~TConfig() override;

    // What an unsaved form is called.
    static constexpr std::string_view kUntitled = "Untitled";

    // State, for the main window and tests.
    bool IsChanged() const { return ChangedFlag != 0; }
    const std::string& FileName() const { return CurrentFileName; }
    // The bytes of the list lines, first to last; empty while the form is closed.
    std::vector<std::string> EntryLines() const;

    // Entry form and list.
    void CmEnter();
    void CmClear();
    void CmDelete();
    void CmHelp();
    void CmSelChange();
    void CmLoadLine();

    // File menu.
    void CmFileNew();
    void CmFileOpen();
    // Opens `path` as File / Open does once that file is chosen: the change
    // prompt first, then its entries, or "File open error". Only while the
    // form is open.
    void OpenFile(const std::string& path);
    void CmFileSave();
    void CmFileSaveAs();
    // Recent Files: entry `index`, 0 the most recent.
    void CmFileRecent(std::size_t index);
    void CmExit();

  protected:
    void SetupWindow() override;
    bool CanClose() override;
    // A config file dropped on the form opens as File / Open opens it.
    bool CanDrop(const std::vector<std::string>& paths) const override;
    void Drop(const std::vector<std::string>& paths) override;

  private:
    // How text typed on the form becomes bytes: in the character set of the
    // file that was opened (Latin-1 when its bytes are not UTF-8), else UTF-8.
    enum class TCharset { Utf8, Latin1 };

    void ClearForm();
    void NewForm();
    // The change prompt; true when the command may go on. Its Yes goes on only
    // once the entries are in a file.
    bool ChangePrompt();
    void OpenChosen(const std::string& path);
    bool Save();
    bool SaveAs();
    bool SaveLines();
    bool WriteFile();
    void ReadFile();
    void ShowFileName();
    // The file just read or written joins the front of Recent Files.
    void RememberRecentFile();
    void ShowRecentFiles();

    QListWidget* List() const;
    QListWidgetItem* SelectedItem() const;
    void AddLine(std::string line);
    std::string DescriptionBytes() const;
    void SetDescription(std::string bytes);
    std::string FieldBytes(int id, std::size_t limit) const;
    QString Decode(std::string_view bytes) const;

    std::string CurrentFileName;
    std::int16_t ChangedFlag = 0;
    TCharset Charset = TCharset::Utf8;
    // The description's bytes as last read or set, and the text the field
    // showed for them: unedited, the bytes are written back as they were.
    std::string DescriptionRead;
    QString DescriptionShown;
};

}  // namespace quelt
