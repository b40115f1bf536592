#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace quorvel {

class ClickArea;
class ThreeStateCheckBox;

// The settings panel: prefix, transparency, sounds, the two shown-only boxes, the save folder and
// its button, and the About icon, on the capture window's unfolded area. Its controls are made
// on the first Build (the first unfold, or at once for a screen reader): until then the panel
// holds their values, and a value start-up gives that differs from the one held is announced
// as the control's own change would be. Building it changes nothing.
class SettingsPanel final : public QObject {
    Q_OBJECT
public:
    explicit SettingsPanel(QWidget& window);

    // Makes the controls, once.
    void Build();
    bool Built() const { return heading_ != nullptr; }

    QString PrefixText() const;
    QString SaveFolderText() const;
    int Transparency() const; // the opacity, 32..255
    int SoundsValue() const;  // 0, 1 or 2

    void SetPrefixText(const QString& text);
    void SetSaveFolderText(const QString& text);
    void SetTransparency(int alpha);
    void SetSoundsValue(int value);
    // The heading shows with the panel and hides under the note pad; it keeps what the fold
    // pictures did to it before the panel was built.
    void SetHeadingShown(bool shown);

    // The controls the window's keys reach; null until built.
    QAbstractButton* AboutButton() const;
    QCheckBox* SoundsBox() const;
    QPushButton* SaveFolderButton() const { return saveFolderButton_; }
    QLineEdit* PrefixBox() const { return prefixBox_; }
    QScrollBar* TransparencyBar() const { return transparencyBar_; }
    // The captions that name the prefix box, the bar and the sounds box, whole: a caption cut to
    // fit keeps its words in the controls' tool tips.
    const QString& PrefixCaption() const { return prefixText_; }
    const QString& TransparencyCaption() const { return transparencyText_; }
    const QString& SoundsCaption() const { return soundsText_; }

signals:
    void prefixChanged();
    void transparencyChanged();
    void soundsClicked();
    void topmostClicked();
    void aboutClicked();
    void chooseSaveFolderClicked();
    // Esc in one of the panel's controls.
    void escPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    // The texts, translated when the window is made: the language is the one of the start,
    // whenever the panel is built.
    QString headingText_, prefixText_, transparencyText_, soundsText_, topmostText_,
        timeAndDateText_, folderPathText_, chooseFolderText_, aboutText_;

    // The values while the panel is not built yet.
    QString prefix_;
    QString saveFolder_;
    int transparency_;
    int sounds_ = 0;
    bool headingShown_ = true;

    // Controls: the window owns them, as their Qt parent.
    QLabel* heading_ = nullptr;
    QLabel* prefixLabel_ = nullptr;
    QLineEdit* prefixBox_ = nullptr;
    QLabel* transparencyLabel_ = nullptr;
    QScrollBar* transparencyBar_ = nullptr;
    ThreeStateCheckBox* soundsBox_ = nullptr;
    QCheckBox* topmostBox_ = nullptr;
    ClickArea* aboutButton_ = nullptr;
    QCheckBox* timeAndDateBox_ = nullptr;
    QLabel* saveFolderLabel_ = nullptr;
    QLineEdit* saveFolderBox_ = nullptr;
    QPushButton* saveFolderButton_ = nullptr;
};

} // namespace quorvel
