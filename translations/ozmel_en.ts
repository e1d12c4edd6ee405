<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>BoardLayout</name>
    <message>
        <source>背景色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>ドラッグでウインドウを移動、右クリックでメニュー</source>
        <translation>Drag to move the window, right-click for the menu</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>ウインドウを移動可能にする</source>
        <translation>Unpin the window</translation>
    </message>
    <message>
        <source>ウインドウの位置を固定</source>
        <translation>Pin the window in place</translation>
    </message>
    <message>
        <source>動作設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>背景色（クリックで切り替え）</source>
        <translation>Background colour (click to switch)</translation>
    </message>
    <message>
        <source>文字色（クリックで切り替え）</source>
        <translation>Text colour (click to switch)</translation>
    </message>
    <message>
        <source>クリップボードへコピー</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>表示形式</source>
        <translation>Code format</translation>
    </message>
    <message>
        <source>カラーコード</source>
        <translation>Colour code</translation>
    </message>
    <message>
        <source>コントラスト比</source>
        <translation>Contrast ratio</translation>
    </message>
    <message>
        <source>赤の輝度</source>
        <translation>Red level</translation>
    </message>
    <message>
        <source>赤のスライダー（ドラッグで変更）</source>
        <translation>Red slider (drag to change)</translation>
    </message>
    <message>
        <source>緑の輝度</source>
        <translation>Green level</translation>
    </message>
    <message>
        <source>緑のスライダー（ドラッグで変更）</source>
        <translation>Green slider (drag to change)</translation>
    </message>
    <message>
        <source>青の輝度</source>
        <translation>Blue level</translation>
    </message>
    <message>
        <source>青のスライダー（ドラッグで変更）</source>
        <translation>Blue slider (drag to change)</translation>
    </message>
    <message>
        <source>カラーピッカー</source>
        <translation>Pick a colour from the screen</translation>
    </message>
    <message>
        <source>カラーコードをコピー</source>
        <translation>Copy Colour Code</translation>
    </message>
    <message>
        <source>ヘルプを開く(&amp;H)</source>
        <translation>Open &amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>フレームを表示</source>
        <translation>Show Frame</translation>
    </message>
    <message>
        <source>数値入力</source>
        <translation>Numeric Entry</translation>
    </message>
    <message>
        <source>１０進(&amp;D)</source>
        <translation>&amp;Decimal</translation>
    </message>
    <message>
        <source>１６進(&amp;H)</source>
        <translation>&amp;Hexadecimal</translation>
    </message>
    <message>
        <source>文字色と背景色を入れ替え(&amp;S)</source>
        <translation>&amp;Swap Text and Background Colours</translation>
    </message>
    <message>
        <source>カラーコードを貼り付け(&amp;V)</source>
        <translation>&amp;Paste Colour Code</translation>
    </message>
    <message>
        <source>16進RGB</source>
        <translation>Hex RGB</translation>
    </message>
</context>
<context>
    <name>ChannelSlider</name>
    <message>
        <source>(00～FF)</source>
        <translation> (00 to FF)</translation>
    </message>
    <message>
        <source>(0～255)</source>
        <translation> (0 to 255)</translation>
    </message>
    <message>
        <source>数値エラー</source>
        <translation>Invalid Value</translation>
    </message>
    <message>
        <source>数値範囲エラー</source>
        <translation>Value Out of Range</translation>
    </message>
    <message>
        <source>半角数字または１６進数字で指定してください。
記入できる数字は 0～9 A～F または a～f です。</source>
        <translation>Type the value in hexadecimal.
Use only 0 to 9, A to F and a to f.</translation>
    </message>
    <message>
        <source>半角数字で指定してください。
記入できる数字は 0～9 です。</source>
        <translation>Type the value as a number.
Use only the digits 0 to 9.</translation>
    </message>
    <message>
        <source>数値範囲は 0～255 までです。</source>
        <translation>Type a value from 0 to 255.</translation>
    </message>
    <message>
        <source>数値範囲は 00～FF までです。</source>
        <translation>Type a value from 00 to FF.</translation>
    </message>
</context>
<context>
    <name>CloseWayOut</name>
    <message>
        <source>保存せずに終了すると、この実行で変えた設定と最近の色は失われます。</source>
        <translation>Quitting without saving loses the settings and recent colours changed in this run.</translation>
    </message>
    <message>
        <source>再試行</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>保存せずに終了</source>
        <translation>Quit without saving</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ColorCode</name>
    <message>
        <source>16進</source>
        <translation>Hex </translation>
    </message>
    <message>
        <source>数値</source>
        <translation>Dec </translation>
    </message>
    <message>
        <source>ＲＧＢ</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>ＢＧＲ</source>
        <translation>BGR</translation>
    </message>
</context>
<context>
    <name>ColorMenus</name>
    <message>
        <source>この色の色相と彩度では、明るさをどう変えても
文字色と背景色のコントラスト比が %1 に届きません。
色は変えていません。</source>
        <translation>No lightness of this hue and chroma gives the text and
background colours a contrast ratio of %1.
The colour is unchanged.</translation>
    </message>
    <message>
        <source>コントラストを満たす色に調整(&amp;J)</source>
        <translation>Ad&amp;just to Meet Contrast</translation>
    </message>
    <message>
        <source>最近の色(&amp;R)</source>
        <translation>&amp;Recent Colours</translation>
    </message>
    <message>
        <source>形式を選んでコピー(&amp;F)</source>
        <translation>&amp;Copy As</translation>
    </message>
    <message>
        <source>コントラストを満たす色に調整</source>
        <translation>Adjust to Meet Contrast</translation>
    </message>
    <message>
        <source>履歴を消去</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>AA (4.5:1)</source>
        <translation>AA (4.5:1)</translation>
    </message>
    <message>
        <source>AAA (7:1)</source>
        <translation>AAA (7:1)</translation>
    </message>
    <message>
        <source>AA 大きい文字 (3:1)</source>
        <translation>AA large text (3:1)</translation>
    </message>
</context>
<context>
    <name>ColorPaste</name>
    <message>
        <source>貼り付けエラー</source>
        <translation>Cannot Paste</translation>
    </message>
    <message>
        <source>クリップボードを持つプログラムが応答しません。
しばらくしてから、もう一度貼り付けてください。</source>
        <translation>The program that owns the clipboard is not responding.
Try pasting again in a moment.</translation>
    </message>
    <message>
        <source>クリップボードの色は透明で、取り込める色がありません。</source>
        <translation>The colour on the clipboard is fully transparent, so there is nothing to paste.</translation>
    </message>
    <message>
        <source>クリップボードの内容はカラーコードとして読めません。
例: #12ABEF、rgb(18, 171, 239)、red</source>
        <translation>The clipboard does not contain a colour code.
Examples: #12ABEF, rgb(18, 171, 239), red</translation>
    </message>
</context>
<context>
    <name>Contrast</name>
    <message>
        <source>APCA Lc %1%2.%3 (明度コントラスト)</source>
        <translation>APCA Lc %1%2.%3 (lightness contrast)</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>AA大</source>
        <translation>AA large</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>文字色と背景色のコントラスト比 %1:1 (WCAG 2)
通常の文字: AA (4.5) %2 / AAA (7) %3
大きな文字: AA (3) %4 / AAA (4.5) %5</source>
        <translation>Contrast ratio of text and background %1:1 (WCAG 2)
Normal text: AA (4.5) %2 / AAA (7) %3
Large text: AA (3) %4 / AAA (4.5) %5</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>
ブラウザで次のファイルを開いてください：
</source>
        <translation>
Open this file in a browser:
</translation>
    </message>
    <message>
        <source>マニュアルが見つかりません。次の場所を探しました：
</source>
        <translation>The manual was not found. These places were searched:
</translation>
    </message>
    <message>
        <source>マニュアルを開くプログラム xdg-open を起動できません。</source>
        <translation>xdg-open, the program that opens the manual, cannot be started.</translation>
    </message>
    <message>
        <source>xdg-open が異常終了しました</source>
        <translation>xdg-open stopped unexpectedly</translation>
    </message>
    <message>
        <source>xdg-open の終了コード %1</source>
        <translation>xdg-open exit code %1</translation>
    </message>
    <message>
        <source>マニュアルを開けませんでした（%1）。</source>
        <translation>The manual could not be opened (%1).</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>今後このメッセージを表示しない</source>
        <translation>Do not show this message again</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>TCaptureForm</name>
    <message>
        <source>デスクトップ画像がキャプチャできません。</source>
        <translation>Cannot capture the screen.</translation>
    </message>
    <message>
        <source>正しい色が取れません</source>
        <translation>No true colour here</translation>
    </message>
    <message>
        <source>デスクトップはスクリーンショットをピクチャフォルダ %1 に保存しますが、このフォルダがありません。フォルダを作ってからもう一度お試しください。</source>
        <translation>The desktop saves screenshots into the Pictures folder %1, which does not exist. Create the folder and try again.</translation>
    </message>
    <message>
        <source>致命的エラー</source>
        <translation>Fatal Error</translation>
    </message>
    <message>
        <source>デスクトップはまだスクリーンショットを許可するか尋ねています。先にデスクトップの確認に答えてから、もう一度お試しください。</source>
        <translation>The desktop is still asking whether to allow screenshots. Answer its question first, then try again.</translation>
    </message>
    <message>
        <source>スクリーンショットの許可</source>
        <translation>Screenshot Permission</translation>
    </message>
    <message>
        <source>デスクトップの確認に時間内の答えがありませんでした。確認が残っていれば閉じてから、もう一度お試しください。</source>
        <translation>The desktop&apos;s question was not answered in time. Close it if it is still shown, then try again.</translation>
    </message>
    <message>
        <source>デスクトップがスクリーンショットを許可するか尋ねています。デスクトップの確認で「Allow」を選ぶとカラーピッカーが開きます。</source>
        <translation>The desktop is asking whether to allow screenshots. Choose Allow in its question to open the colour picker.</translation>
    </message>
    <message>
        <source>デスクトップはスクリーンショットを断るように設定されています。色はデスクトップ自身のカラーピッカーで拾います（拡大鏡はありません）。

スクリーンショットをもう一度許可するには、次のコマンドで記憶された答えを消してから拾い直し、デスクトップの確認で「Allow」を選んでください（マニュアルにも載っています）。

%1</source>
        <translation>The desktop is set to refuse screenshots. Colours are picked with the desktop&apos;s own colour picker (without the magnifier).

To allow screenshots again, clear the stored answer with this command, pick again and choose Allow in the desktop&apos;s question (the manual gives the command too):

%1</translation>
    </message>
    <message>
        <source>デスクトップの確認で「Deny」が選ばれたので、スクリーンショットは断られました。次からはデスクトップ自身のカラーピッカーで拾います（拡大鏡はありません）。

スクリーンショットをもう一度許可するには、次のコマンドで記憶された答えを消してください（マニュアルにも載っています）。

%1</source>
        <translation>Screenshots were refused: Deny was chosen in the desktop&apos;s question. From now on colours are picked with the desktop&apos;s own colour picker (without the magnifier).

To allow screenshots again, clear the stored answer with this command (the manual gives it too):

%1</translation>
    </message>
    <message>
        <source>スクリーンショットの確認</source>
        <translation>The Desktop's Question</translation>
    </message>
    <message>
        <source>スクリーンショットの確認中</source>
        <translation>Waiting for the Desktop</translation>
    </message>
</context>
<context>
    <name>TEnvironForm</name>
    <message>
        <source>使用法：
&#x3000;この機能は C言語の printf 関数に直接アクセスします。
&#x3000;C言語の書式指定をご存知ない方は利用しないでください。
&#x3000;間違った指定をするとエラーになります。

※カラーコードは unsigned int の形で保持されています。
&#x3000;&#x3000;以下の書式で指定してください。

        例&#x3000;：&#x3000;%06X
&#x3000;              % : 書式指定開始
                0 : 桁数に満たない場合&quot;0&quot;でパディング
                6 : 表示桁数
                X : 16進指定 （小文字の場合&quot;x&quot;を指定）
                   &#x3000;※ d を用いると10進表示

※その他の注意
&#x3000;◎ダブルクォーテーション「&quot;」や円マーク「\」を使用する場合、Ｃ言語では
     「\&quot;」「\\」 のように、手前に円マークを入れます。
     このツールではそのような制限はありません。
&#x3000; &#x3000;「&quot;」や「\」は直接記入できます。
     ※「%」を使う場合のみ「%%」として記述してください。

  ◎最大文字列長は無制限です。
     ※搭載メモリ量に依存します。

  ◎カラーコードの指定は1箇所のみです。
     ※複数指定するとエラーになります。</source>
        <translation>Usage:
  This feature passes the format straight to C&apos;s printf.
  Do not use it unless you know C format strings.
  A wrong format causes an error.

* The colour code is an unsigned int.
    Write the format like this:

        Example:  %06X
                % : starts the conversion
                0 : pads with &quot;0&quot; to the width
                6 : number of digits
                X : hexadecimal (&quot;x&quot; for lowercase)
                    * d gives decimal

* Other notes
  - In C source, &quot; and \ are written \&quot; and \\.
     This tool has no such rule:
     type &quot; and \ as they are.
     * Only &quot;%&quot; is written &quot;%%&quot;.

  - The text can be any length.
     * Only memory limits it.

  - Put the colour code in one place only.
     * More than one causes an error.</translation>
    </message>
    <message>
        <source>書式に色の値の指定がありません</source>
        <translation>The format has no conversion for the colour value</translation>
    </message>
    <message>
        <source>書式に、色の値を入れる指定（%06X や %d など）がありません。
コピーされるのは書式の文字だけで、色の値は入りません。
「%」そのものは「%%」と書きます。</source>
        <translation>The format has no conversion for the colour value, such as %06X or %d.
A copy gives the format&apos;s own text only, without the colour value.
Write &quot;%%&quot; for a &quot;%&quot; itself.</translation>
    </message>
    <message>
        <source>整数以外の指定</source>
        <translation>not an integer conversion</translation>
    </message>
    <message>
        <source>色の値は整数です。値を入れられる変換は d i u o x X c だけで、%s や %f などには入れられません。</source>
        <translation>The colour value is an integer. Only the conversions d i u o x X c take it; %s, %f and the like cannot.</translation>
    </message>
    <message>
        <source>長さの指定</source>
        <translation>a length modifier</translation>
    </message>
    <message>
        <source>c には l や h などの長さの指定を付けられません。L は整数の変換には使えません。</source>
        <translation>c takes no length modifier such as l or h. L cannot be used with integer conversions.</translation>
    </message>
    <message>
        <source>位置の指定</source>
        <translation>an argument position</translation>
    </message>
    <message>
        <source>「%1$X」の「1$」のような、引数の位置の指定は使えません。</source>
        <translation>An argument position such as the &quot;1$&quot; of &quot;%1$X&quot; cannot be used.</translation>
    </message>
    <message>
        <source>「*」の指定</source>
        <translation>a &quot;*&quot;</translation>
    </message>
    <message>
        <source>幅や精度を「*」で引数から取ることはできません。数字で書いてください。</source>
        <translation>The width or precision cannot be taken from an argument with &quot;*&quot;. Write it as a number.</translation>
    </message>
    <message>
        <source>幅や精度が大きすぎます</source>
        <translation>the width or precision is too large</translation>
    </message>
    <message>
        <source>幅と精度は %1 までです。</source>
        <translation>The width and precision go up to %1.</translation>
    </message>
    <message>
        <source>「%1」は使えません（%2）</source>
        <translation>&quot;%1&quot; cannot be used (%2)</translation>
    </message>
    <message>
        <source>
この指定は書いたとおりに出力され、色の値はどこにも入りません。</source>
        <translation>
This conversion is copied as written, and the colour value is not used.</translation>
    </message>
    <message>
        <source>色の値の指定が複数あります（2つ目以降はそのまま出力されます）</source>
        <translation>More than one conversion: only the first takes the colour value</translation>
    </message>
    <message>
        <source>色の値を入れる指定が%1か所あります。
値が入るのは最初の「%2」だけで、2つ目以降は書いたとおりに出力されます。
「%」そのものは「%%」と書きます。</source>
        <translation>The format has %1 conversions for the colour value.
Only the first, &quot;%2&quot;, takes it; the others are copied as written.
Write &quot;%%&quot; for a &quot;%&quot; itself.</translation>
    </message>
    <message>
        <source>ツールの設定</source>
        <translation>Tool Settings</translation>
    </message>
    <message>
        <source>&quot; &quot; で値を括る</source>
        <translation>Quote the value</translation>
    </message>
    <message>
        <source>16進表示</source>
        <translation>Hexadecimal</translation>
    </message>
    <message>
        <source>接頭語の選択</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>何も付けない</source>
        <translation>None</translation>
    </message>
    <message>
        <source>&quot;#&quot;を付ける</source>
        <translation>Add &quot;#&quot;</translation>
    </message>
    <message>
        <source>&quot;0x&quot;を付ける</source>
        <translation>Add &quot;0x&quot;</translation>
    </message>
    <message>
        <source>&quot;&amp;&amp;H&quot;を付ける</source>
        <translation>Add &quot;&amp;&amp;H&quot;</translation>
    </message>
    <message>
        <source>&quot;$&quot;を付ける</source>
        <translation>Add &quot;$&quot;</translation>
    </message>
    <message>
        <source>任意の接頭語</source>
        <translation>Custom prefix</translation>
    </message>
    <message>
        <source>A,～F は大文字を使う</source>
        <translation>Uppercase A to F</translation>
    </message>
    <message>
        <source>ゼロパディングを行う</source>
        <translation>Pad with zeros</translation>
    </message>
    <message>
        <source>データ パタン</source>
        <translation>Byte Order</translation>
    </message>
    <message>
        <source>ＲＧＢ とする</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>ＢＧＲ とする</source>
        <translation>BGR</translation>
    </message>
    <message>
        <source>ユーザー指定の接頭語</source>
        <translation>Prefix text</translation>
    </message>
    <message>
        <source>ダイレクトセットを使う</source>
        <translation>Use direct format</translation>
    </message>
    <message>
        <source>半角４文字以内</source>
        <translation>Up to 4 bytes</translation>
    </message>
    <message>
        <source>表示桁数</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>６桁表示</source>
        <translation>6 digits</translation>
    </message>
    <message>
        <source>８桁表示</source>
        <translation>8 digits</translation>
    </message>
    <message>
        <source>表示形式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>環境・その他</source>
        <translation>General</translation>
    </message>
    <message>
        <source>サンプルの文字 ：</source>
        <translation>Sample text:</translation>
    </message>
    <message>
        <source>半角10文字以内</source>
        <translation>Up to 10 bytes</translation>
    </message>
    <message>
        <source>多重起動を許可する</source>
        <translation>Allow multiple instances</translation>
    </message>
    <message>
        <source>出力結果：</source>
        <translation>Result: </translation>
    </message>
    <message>
        <source>ＢＧＲ</source>
        <translation>BGR</translation>
    </message>
    <message>
        <source>ＲＧＢ</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>今の色 #%1（%2の順の値 0x%3）に書式を当てはめた結果です。
ダイレクトセットを使うと、コピーでこの文字列がクリップボードに入ります。</source>
        <translation>The format applied to the current colour #%1 (value 0x%3 in %2 order).
With the direct format on, Copy puts this text on the clipboard.</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>Application</name>
    <message>
        <source>現在多重起動を禁止しています。
禁止を無視して起動しますか？</source>
        <translation>Multiple instances are not allowed.
Start another one anyway?</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
</TS>
