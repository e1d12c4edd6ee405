#include "colorpaste.h"

#include "clipboardreader.h"
#include "colorparse.h"
#include "colorstate.h"
#include "messagebox.h"

ColorPaste::ColorPaste(const ColorState& state, QObject* parent) : QObject(parent), m_state(state)
{}

void ColorPaste::PasteColorClick()
{
    platform::clipboardReader().readClipboardText(this, [this](const platform::ClipboardText& t) {
        using Outcome = platform::ClipboardText::Outcome;
        const QString caption = tr("貼り付けエラー");
        if (t.outcome == Outcome::NoAnswer) {
            ShowMessageBox(tr("クリップボードを持つプログラムが応答しません。\n"
                              "しばらくしてから、もう一度貼り付けてください。"),
                           caption, MessageBoxStyle::Warning);
            return;
        }
        const PastedColor color = t.outcome == Outcome::Text
                                      ? ReadPastedColor(t.text, m_state.settings())
                                      : PastedColor{};
        if (color.kind == PastedColor::Kind::Transparent) {
            ShowMessageBox(tr("クリップボードの色は透明で、取り込める色がありません。"), caption,
                           MessageBoxStyle::Warning);
            return;
        }
        if (color.kind == PastedColor::Kind::NoColor) {
            ShowMessageBox(tr("クリップボードの内容はカラーコードとして読めません。\n"
                              "例: #12ABEF、rgb(18, 171, 239)、red"),
                           caption, MessageBoxStyle::Warning);
            return;
        }
        Q_EMIT colorPasted(color.color);
    });
}
