<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>QMainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>&amp;Position</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>Toolbars</source>
        <translation>Symbolleisten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Standardsymbolleiste</translation>
    </message>
    <message>
        <source>Main</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Navigation Toolbar</source>
        <translation>Navigationsleiste</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>View Toolbar</source>
        <translation>Ansichtsleiste</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Toolbox Toolbar</source>
        <translation>Werkzeugkastenleiste</translation>
    </message>
    <message>
        <source>Toolbox</source>
        <translation>Werkzeugkasten</translation>
    </message>
    <message>
        <source>Text Formatting</source>
        <translation>Textformat</translation>
    </message>
    <message>
        <source>Object Palette</source>
        <translation>Objektpalette</translation>
    </message>
    <message>
        <source>Design Toolbar</source>
        <translation>Entwurfsleiste</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Entwurf</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Always for this presentation</source>
        <translation>Immer für diese Präsentation</translation>
    </message>
    <message>
        <source>Don&apos;t start</source>
        <translation>Nicht starten</translation>
    </message>
    <message>
        <source>The file %1 cannot be read.</source>
        <translation>Die Datei %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file %1 cannot be copied into %2.</source>
        <translation>Die Datei %1 kann nicht nach %2 kopiert werden.</translation>
    </message>
    <message>
        <source>Message from the page</source>
        <translation>Meldung der Seite</translation>
    </message>
    <message>
        <source>Don&apos;t let this page show more dialogs</source>
        <translation>Diese Seite keine weiteren Dialoge anzeigen lassen</translation>
    </message>
    <message>
        <source>Initializing application...</source>
        <translation>Anwendung wird gestartet...</translation>
    </message>
    <message>
        <source>Initializing application...done</source>
        <translation>Anwendung wird gestartet...fertig</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Weitere Informationen mit &apos;%1 --help&apos;.</translation>
    </message>
</context>
<context>
    <name>TDocumentReader</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>The document cannot be saved: %1</source>
        <translation>Das Dokument kann nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a Pavilo document</source>
        <translation>&apos;%1&apos; ist kein Pavilo-Dokument</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has been saved with a more recent version of Pavilo</source>
        <translation>&apos;%1&apos; wurde mit einer neueren Version von Pavilo gespeichert</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht erstellt werden. %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is damaged: %2 at byte %3</source>
        <translation>&apos;%1&apos; ist beschädigt: %2 bei Byte %3</translation>
    </message>
    <message>
        <source>Failed to write the document</source>
        <translation>Das Dokument konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;.</source>
        <translation>Die Datei &quot;%1&quot; kann nicht erstellt werden.</translation>
    </message>
</context>
<context>
    <name>TDocumentStore</name>
    <message>
        <source>Unable to create directory</source>
        <translation>Das Verzeichnis kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Failed to save file</source>
        <translation>Die Datei konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>TEditCommands</name>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Mo&amp;ve Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>&amp;Tiefer stufen</translation>
    </message>
    <message>
        <source>&amp;Outdent</source>
        <translation>&amp;Höher stufen</translation>
    </message>
    <message>
        <source>Se&amp;lect All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Unselect</source>
        <translation>Auswahl au&amp;fheben</translation>
    </message>
    <message>
        <source>&amp;Search...</source>
        <translation>&amp;Suchen...</translation>
    </message>
</context>
<context>
    <name>TEditorOptions</name>
    <message>
        <source>Authoring tool for interactive HTML presentations.
Opens the named presentations (.pvp) and toolboxes (.pvt); /run or /run:quiet plays the current page at once.</source>
        <translation>Autorenwerkzeug für interaktive HTML-Präsentationen.
Öffnet die genannten Präsentationen (.pvp) und Werkzeugkästen (.pvt); /run oder /run:quiet spielt die aktuelle Seite sofort ab.</translation>
    </message>
    <message>
        <source>Writes the document IN as XML to OUT and exits.</source>
        <translation>Schreibt das Dokument IN als XML nach OUT und beendet sich.</translation>
    </message>
    <message>
        <source>Prints every page of the presentation IN into the PDF file OUT, without a display or a printer, and exits.</source>
        <translation>Druckt jede Seite der Präsentation IN in die PDF-Datei OUT, ohne Bildschirm und ohne Drucker, und beendet sich.</translation>
    </message>
    <message>
        <source>With --export-pdf: each page&apos;s notes follow the page.</source>
        <translation>Mit --export-pdf: Auf jede Seite folgen ihre Notizen.</translation>
    </message>
    <message>
        <source>With --export-pdf: pages a sheet (1, 2, 3, 4, 6 or 9), or notes for each page above its notes.</source>
        <translation>Mit --export-pdf: Seiten pro Blatt (1, 2, 3, 4, 6 oder 9), oder notes für jede Seite über ihren Notizen.</translation>
    </message>
    <message>
        <source>With --export-pdf: the paper (A4, Letter, A3, A5 or Legal); by default the locale&apos;s.</source>
        <translation>Mit --export-pdf: das Papierformat (A4, Letter, A3, A5 oder Legal); ohne Angabe das des Gebietsschemas.</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>With --export-pdf: sheets across.</source>
        <translation>Mit --export-pdf: Blätter im Querformat.</translation>
    </message>
    <message>
        <source>Makes this program the one that opens presentations and toolboxes on this desktop, for this user, and exits.</source>
        <translation>Lässt Präsentationen und Werkzeugkästen auf diesem Desktop für diesen Benutzer mit diesem Programm öffnen und beendet sich.</translation>
    </message>
    <message>
        <source>Takes back what --register-file-types wrote, and exits.</source>
        <translation>Nimmt zurück, was --register-file-types eingetragen hat, und beendet sich.</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Documents to open, or IN OUT with --export-xml or --export-pdf.</source>
        <translation>Zu öffnende Dokumente, oder IN OUT mit --export-xml oder --export-pdf.</translation>
    </message>
    <message>
        <source>%1 stays with %2</source>
        <translation>%1 bleibt bei %2</translation>
    </message>
    <message>
        <source>--export-xml needs IN and OUT</source>
        <translation>--export-xml braucht IN und OUT</translation>
    </message>
    <message>
        <source>--layout takes 1, 2, 3, 4, 6, 9 or notes, not &quot;%1&quot;</source>
        <translation>--layout nimmt 1, 2, 3, 4, 6, 9 oder notes, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--export-pdf needs IN and OUT</source>
        <translation>--export-pdf braucht IN und OUT</translation>
    </message>
    <message>
        <source>--paper takes A4, Letter, A3, A5 or Legal, not &quot;%1&quot;</source>
        <translation>--paper nimmt A4, Letter, A3, A5 oder Legal, nicht &quot;%1&quot;</translation>
    </message>
    <message>
        <source>left out (no page): %1</source>
        <translation>ausgelassen (keine Seite): %1</translation>
    </message>
</context>
<context>
    <name>TFileCommands</name>
    <message>
        <source>Install package failed.</source>
        <translation>Die Installation des Pakets ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>&amp;New Presentation</source>
        <translation>&amp;Neue Präsentation</translation>
    </message>
    <message>
        <source>New &amp;Toolbox</source>
        <translation>Neuer &amp;Werkzeugkasten</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Install Package...</source>
        <translation>Paket &amp;installieren...</translation>
    </message>
    <message>
        <source>Export XML...</source>
        <translation>XML exportieren...</translation>
    </message>
    <message>
        <source>&amp;Make Package...</source>
        <translation>Paket &amp;erstellen...</translation>
    </message>
    <message>
        <source>Publish...</source>
        <translation>Veröffentlichen...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Reopen</source>
        <translation>Zu&amp;letzt geöffnet</translation>
    </message>
    <message>
        <source>Open Pavilo File</source>
        <translation>Pavilo-Datei öffnen</translation>
    </message>
    <message>
        <source>Pavilo Files (*.pvp, *.pvt)|*.pvp;*.pvt|Pavilo Presentation (*.pvp)|*.pvp|Pavilo Toolbox (*.pvt)|*.pvt</source>
        <translation>Pavilo-Dateien (*.pvp, *.pvt)|*.pvp;*.pvt|Pavilo-Präsentation (*.pvp)|*.pvp|Pavilo-Werkzeugkasten (*.pvt)|*.pvt</translation>
    </message>
    <message>
        <source>Export to XML</source>
        <translation>Als XML exportieren</translation>
    </message>
    <message>
        <source>XML (*.xml)|*.xml|All Files (*.*)|*.*</source>
        <translation>XML (*.xml)|*.xml|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Save %1</source>
        <translation>%1 speichern</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>%1 schließen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>A package is being installed. Install the next one when it has finished.</source>
        <translation>Es wird gerade ein Paket installiert. Installieren Sie das nächste, wenn es fertig ist.</translation>
    </message>
</context>
<context>
    <name>TFileDialog</name>
    <message>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
</context>
<context>
    <name>TFileTypes</name>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The program&apos;s path &quot;%1&quot; holds a control character, which a desktop entry cannot name; nothing was registered. Move the program to a folder whose path has none.</source>
        <translation>Der Pfad des Programms „%1“ enthält ein Steuerzeichen, das ein Desktop-Eintrag nicht angeben kann; es wurde nichts registriert. Verschieben Sie das Programm in einen Ordner, dessen Pfad keines enthält.</translation>
    </message>
    <message>
        <source>%1 cannot be made</source>
        <translation>%1 kann nicht angelegt werden</translation>
    </message>
</context>
<context>
    <name>TFullScreenView</name>
    <message>
        <source>This presentation wants to start %1. Start it?</source>
        <translation>Diese Präsentation möchte %1 starten. Starten?</translation>
    </message>
    <message>
        <source>This presentation starts these programs: %1. Start them?</source>
        <translation>Diese Präsentation startet diese Programme: %1. Starten?</translation>
    </message>
</context>
<context>
    <name>THandout</name>
    <message>
        <source>Starts the program:</source>
        <translation>Startet das Programm:</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keines)</translation>
    </message>
    <message>
        <source>Opens the address:</source>
        <translation>Öffnet die Adresse:</translation>
    </message>
</context>
<context>
    <name>THelpCommands</name>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>In&amp;dex</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
</context>
<context>
    <name>TNavigationCommands</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Go to %1</source>
        <translation>Gehe zu %1</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Go forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Go to start</source>
        <translation>Zum Anfang</translation>
    </message>
</context>
<context>
    <name>TPackageInstaller</name>
    <message>
        <source>The file cannot be read.</source>
        <translation>Die Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file cannot be written.</source>
        <translation>Die Datei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Out of memory.</source>
        <translation>Nicht genügend Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>It is not a cabinet file.</source>
        <translation>Sie ist keine Cabinet-Datei.</translation>
    </message>
    <message>
        <source>A checksum does not match.</source>
        <translation>Eine Prüfsumme stimmt nicht.</translation>
    </message>
    <message>
        <source>The cabinet file is damaged.</source>
        <translation>Die Cabinet-Datei ist beschädigt.</translation>
    </message>
    <message>
        <source>Package file %1 holds the file &apos;%2&apos;, whose name leads outside the install folder.</source>
        <translation>Die Paketdatei %1 enthält die Datei &apos;%2&apos;, deren Name aus dem Installationsordner herausführt.</translation>
    </message>
    <message>
        <source>Package file %1 holds the file &apos;%2&apos;, %3.</source>
        <translation>Die Paketdatei %1 enthält die Datei &apos;%2&apos;, %3.</translation>
    </message>
    <message>
        <source>Unable to extract &apos;%1&apos; from package file %2. %3</source>
        <translation>&apos;%1&apos; kann nicht aus der Paketdatei %2 entpackt werden. %3</translation>
    </message>
    <message>
        <source>It is larger than it says.</source>
        <translation>Sie ist größer als angegeben.</translation>
    </message>
    <message>
        <source>The cabinet reader cannot be used.</source>
        <translation>Das Lesen von Cabinet-Dateien ist nicht möglich.</translation>
    </message>
    <message>
        <source>Unable to read package file %1. %2</source>
        <translation>Die Paketdatei %1 kann nicht gelesen werden. %2</translation>
    </message>
    <message>
        <source>The installation was cancelled.</source>
        <translation>Die Installation wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The package holds more than one file named %1.</source>
        <translation>Das Paket enthält mehr als eine Datei namens %1.</translation>
    </message>
    <message>
        <source>Unable to write file &apos;%1&apos;. %2</source>
        <translation>Die Datei &apos;%1&apos; kann nicht geschrieben werden. %2</translation>
    </message>
    <message>
        <source>Unable to write file &apos;%1&apos;: &apos;%2&apos; is not a folder inside the install folder.</source>
        <translation>Die Datei &apos;%1&apos; kann nicht geschrieben werden: &apos;%2&apos; ist kein Ordner im Installationsordner.</translation>
    </message>
    <message>
        <source>Disk full.</source>
        <translation>Datenträger voll.</translation>
    </message>
    <message>
        <source>whose part &apos;%1&apos; begins with &quot;.&quot;; a package installs no hidden names</source>
        <translation>deren Bestandteil &apos;%1&apos; mit &quot;.&quot; beginnt; ein Paket installiert keine versteckten Namen</translation>
    </message>
    <message>
        <source>Unable to open folder &apos;%1&apos;. %2</source>
        <translation>Der Ordner &apos;%1&apos; kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>File &apos;%1&apos; already exists.
Do you want to replace it?</source>
        <translation>Die Datei &apos;%1&apos; ist bereits vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
    <message>
        <source>The information file of package file %1 is too large: %2, more than the %3 allowed.</source>
        <translation>Die Informationsdatei der Paketdatei %1 ist zu groß: %2, mehr als die erlaubten %3.</translation>
    </message>
    <message>
        <source>Installing package file %1</source>
        <translation>Paketdatei %1 wird installiert</translation>
    </message>
    <message>
        <source>(The message is too large to show: %1, more than %2.)</source>
        <translation>(Die Meldung ist zu groß zum Anzeigen: %1, mehr als %2.)</translation>
    </message>
    <message>
        <source>%1 Nothing was installed.</source>
        <translation>%1 Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Package file %1 names the install folder &apos;%2&apos;, %3. Nothing was installed.</source>
        <translation>Die Paketdatei %1 nennt den Installationsordner &apos;%2&apos;, %3. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Package file %1 names the relative install folder &apos;%2&apos;, and no documents folder is known to place it in. Nothing was installed.</source>
        <translation>Die Paketdatei %1 nennt den relativen Installationsordner &apos;%2&apos;, und es ist kein Dokumentordner bekannt, in den er gelegt werden könnte. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Installing package file %1 to %2.</source>
        <translation>Paketdatei %1 wird nach %2 installiert.</translation>
    </message>
    <message>
        <source>Package file %1 names the document &apos;%2&apos;, %3. Nothing was installed.</source>
        <translation>Die Paketdatei %1 nennt das Dokument &apos;%2&apos;, %3. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Package file %1 names no document to install.</source>
        <translation>Die Paketdatei %1 nennt kein zu installierendes Dokument.</translation>
    </message>
    <message>
        <source>Package file %1 would take %2 when installed, more than the %3 allowed. Nothing was installed.</source>
        <translation>Die Paketdatei %1 würde installiert %2 belegen, mehr als die erlaubten %3. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Package file %1 would take %2 when installed, more than the %3 free in %4. Nothing was installed.</source>
        <translation>Die Paketdatei %1 würde installiert %2 belegen, mehr als die %3, die in %4 frei sind. Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Package file %1 holds no document %2.</source>
        <translation>Die Paketdatei %1 enthält kein Dokument %2.</translation>
    </message>
    <message>
        <source>Cannot write file &quot;%1&quot;.</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Select Pavilo package file</source>
        <translation>Pavilo-Paketdatei auswählen</translation>
    </message>
    <message>
        <source>Cabinet files (*.cab)|*.cab</source>
        <translation>Cabinet-Dateien (*.cab)|*.cab</translation>
    </message>
    <message>
        <source>Select install location</source>
        <translation>Installationsort auswählen</translation>
    </message>
    <message>
        <source>No package file to install</source>
        <translation>Keine Paketdatei zum Installieren</translation>
    </message>
    <message>
        <source>File %1 does not appear to be a Pavilo package file.</source>
        <translation>Die Datei %1 scheint keine Pavilo-Paketdatei zu sein.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Das Verzeichnis kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>No install location selected.</source>
        <translation>Kein Installationsort ausgewählt.</translation>
    </message>
    <message>
        <source>The package link &apos;%1&apos; does not lead to a file inside the install folder.</source>
        <translation>Die Paketverknüpfung &apos;%1&apos; führt zu keiner Datei im Installationsordner.</translation>
    </message>
    <message>
        <source>Unable to create folder &apos;%1&apos;. %2</source>
        <translation>Der Ordner &apos;%1&apos; kann nicht erstellt werden. %2</translation>
    </message>
</context>
<context>
    <name>TPageEditCommands</name>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Textbox</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>Hyperlink</source>
        <translation>Hyperlink</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>Film</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>Sprung</translation>
    </message>
    <message>
        <source>Make &amp;Absolute</source>
        <translation>&amp;Absolut positionieren</translation>
    </message>
    <message>
        <source>Bring to &amp;Front</source>
        <translation>In den &amp;Vordergrund</translation>
    </message>
    <message>
        <source>Send to &amp;Back</source>
        <translation>In den &amp;Hintergrund</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Eine Ebene nach vorn</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Eine Ebene nach hinten</translation>
    </message>
    <message>
        <source>Bring Above Text</source>
        <translation>Vor den Text</translation>
    </message>
    <message>
        <source>Send Below Text</source>
        <translation>Hinter den Text</translation>
    </message>
    <message>
        <source>Snap to &amp;Grid</source>
        <translation>Am &amp;Raster ausrichten</translation>
    </message>
    <message>
        <source>ShowDetails</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>&amp;Source</source>
        <translation>&amp;Quelltext</translation>
    </message>
</context>
<context>
    <name>TPrintChoice</name>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>The page shown, over as many sheets as it needs</source>
        <translation>Die angezeigte Seite, auf so vielen Blättern wie nötig</translation>
    </message>
    <message>
        <source>Handout: 1 page a sheet</source>
        <translation>Handzettel: 1 Seite pro Blatt</translation>
    </message>
    <message>
        <source>Handout: 1 page a sheet, followed by its notes</source>
        <translation>Handzettel: 1 Seite pro Blatt, gefolgt von ihren Notizen</translation>
    </message>
    <message>
        <source>Handout: 2 pages a sheet</source>
        <translation>Handzettel: 2 Seiten pro Blatt</translation>
    </message>
    <message>
        <source>Handout: 3 pages a sheet, with lines for notes</source>
        <translation>Handzettel: 3 Seiten pro Blatt, mit Linien für Notizen</translation>
    </message>
    <message>
        <source>Handout: 4 pages a sheet</source>
        <translation>Handzettel: 4 Seiten pro Blatt</translation>
    </message>
    <message>
        <source>Handout: 6 pages a sheet</source>
        <translation>Handzettel: 6 Seiten pro Blatt</translation>
    </message>
    <message>
        <source>Handout: 9 pages a sheet</source>
        <translation>Handzettel: 9 Seiten pro Blatt</translation>
    </message>
    <message>
        <source>Handout: each page with its notes below</source>
        <translation>Handzettel: jede Seite mit ihren Notizen darunter</translation>
    </message>
    <message>
        <source>&amp;What to print:</source>
        <translation>&amp;Was drucken:</translation>
    </message>
</context>
<context>
    <name>TPrintCommands</name>
    <message>
        <source>Page setup...</source>
        <translation>Seite einrichten...</translation>
    </message>
    <message>
        <source>Printer setup...</source>
        <translation>Drucker einrichten...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Print to PDF...</source>
        <translation>Als PDF drucken...</translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation>Es ist zurzeit kein Standarddrucker ausgewählt</translation>
    </message>
    <message>
        <source>&quot;%1&quot; writes the same into a PDF file. Print to a PDF file now?</source>
        <translation>„%1“ schreibt dasselbe in eine PDF-Datei. Jetzt in eine PDF-Datei drucken?</translation>
    </message>
    <message>
        <source>Print to PDF</source>
        <translation>Als PDF drucken</translation>
    </message>
    <message>
        <source>PDF (*.pdf)|*.pdf|All Files (*.*)|*.*</source>
        <translation>PDF (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print (%1)</source>
        <translation>Drucken (%1)</translation>
    </message>
</context>
<context>
    <name>TPrintForm2</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Notes - </source>
        <translation>Notizen - </translation>
    </message>
    <message>
        <source>Error occured while printing document.</source>
        <translation>Beim Drucken des Dokuments ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Preparing document for printing...</source>
        <translation>Dokument wird für den Druck vorbereitet...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing document...</source>
        <translation>Dokument wird gedruckt...</translation>
    </message>
</context>
<context>
    <name>TShowCommands</name>
    <message>
        <source>Present</source>
        <translation>Vorführen</translation>
    </message>
    <message>
        <source>Present from Current Page</source>
        <translation>Ab aktueller Seite vorführen</translation>
    </message>
    <message>
        <source>Start presentation...</source>
        <translation>Präsentation starten...</translation>
    </message>
    <message>
        <source>Show on screen</source>
        <translation>Auf Bildschirm zeigen</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be shown: its document has no view in the editor.</source>
        <translation>„%1“ kann nicht gezeigt werden: Sein Dokument hat keine Ansicht im Editor.</translation>
    </message>
    <message>
        <source>Failed to execute command: </source>
        <translation>Der Befehl konnte nicht ausgeführt werden: </translation>
    </message>
</context>
<context>
    <name>TTextFormatCommands</name>
    <message>
        <source>Bold</source>
        <translation>Fett</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Unterstrichen</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Justify Left</source>
        <translation>Linksbündig</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Justify Center</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Justify Right</source>
        <translation>Rechtsbündig</translation>
    </message>
    <message>
        <source>Ordered</source>
        <translation>Nummeriert</translation>
    </message>
    <message>
        <source>Ordered List</source>
        <translation>Nummerierte Liste</translation>
    </message>
    <message>
        <source>Unordered</source>
        <translation>Aufzählung</translation>
    </message>
    <message>
        <source>Unordered List</source>
        <translation>Aufzählungsliste</translation>
    </message>
    <message>
        <source>IndentDecrease</source>
        <translation>Einzug verkleinern</translation>
    </message>
    <message>
        <source>Decrease Indent</source>
        <translation>Einzug verkleinern</translation>
    </message>
    <message>
        <source>IndentIncrease</source>
        <translation>Einzug vergrößern</translation>
    </message>
    <message>
        <source>Indent Increase</source>
        <translation>Einzug vergrößern</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Blocksatz</translation>
    </message>
    <message>
        <source>ColorForeground</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>Text color</source>
        <translation>Textfarbe</translation>
    </message>
    <message>
        <source>ColorBackground</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Formatvorlage</translation>
    </message>
</context>
<context>
    <name>TToolboxCommands</name>
    <message>
        <source>New tool tab</source>
        <translation>Neue Werkzeugkarte</translation>
    </message>
    <message>
        <source>Add tool tab(s) from file...</source>
        <translation>Werkzeugkarte(n) aus Datei hinzufügen...</translation>
    </message>
    <message>
        <source>Remove tool tab</source>
        <translation>Werkzeugkarte entfernen</translation>
    </message>
    <message>
        <source>Open Pavilo File</source>
        <translation>Pavilo-Datei öffnen</translation>
    </message>
    <message>
        <source>Pavilo Toolbox (*.pvt)|*.pvt|Pavilo Files (*.pvp, *.pvt)|*.pvp;*.pvt</source>
        <translation>Pavilo-Werkzeugkasten (*.pvt)|*.pvt|Pavilo-Dateien (*.pvp, *.pvt)|*.pvp;*.pvt</translation>
    </message>
    <message>
        <source>Unable to open file  &apos;%1&apos;</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Add tool tab(s)...</source>
        <translation>Werkzeugkarte(n) hinzufügen...</translation>
    </message>
</context>
<context>
    <name>TTreeCommands</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Verknüpfung</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Insert HTML...</source>
        <translation>HTML einfügen...</translation>
    </message>
    <message>
        <source>Element</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Page Wizard</source>
        <translation>Seitenassistent</translation>
    </message>
    <message>
        <source>Elem. Wizard</source>
        <translation>Elementassistent</translation>
    </message>
    <message>
        <source>Save as Html...</source>
        <translation>Als HTML speichern...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>New &amp;Editor</source>
        <translation>Neuer E&amp;ditor</translation>
    </message>
    <message>
        <source>CSS Editor</source>
        <translation>CSS-Editor</translation>
    </message>
    <message>
        <source>Mo&amp;ve Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>&amp;Tiefer stufen</translation>
    </message>
    <message>
        <source>&amp;Outdent</source>
        <translation>&amp;Höher stufen</translation>
    </message>
</context>
<context>
    <name>TViewCommands</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Change View</source>
        <translation>Ansicht wechseln</translation>
    </message>
    <message>
        <source>Default view</source>
        <translation>Standardansicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>&amp;Nebeneinander</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>Ü&amp;berlappend</translation>
    </message>
    <message>
        <source>&amp;Arrange Icons</source>
        <translation>Symbole &amp;anordnen</translation>
    </message>
    <message>
        <source>Close Presentation</source>
        <translation>Präsentation schließen</translation>
    </message>
    <message>
        <source>Tree</source>
        <translation>Struktur</translation>
    </message>
</context>
<context>
    <name>TViewerOptions</name>
    <message>
        <source>Plays a presentation full screen.</source>
        <translation>Spielt eine Präsentation im Vollbild ab.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>The presentation to play.</source>
        <translation>Die abzuspielende Präsentation.</translation>
    </message>
    <message>
        <source>no presentation named</source>
        <translation>keine Präsentation angegeben</translation>
    </message>
</context>
<context>
    <name>TWizard</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ist keine gültige ganze Zahl</translation>
    </message>
</context>
<context>
    <name>TWizardUI</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>TXmlExport</name>
    <message>
        <source>There is no node to export.</source>
        <translation>Es gibt keinen Knoten zum Exportieren.</translation>
    </message>
    <message>
        <source>Cannot create the file &quot;%1&quot;: %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht erstellt werden: %2</translation>
    </message>
    <message>
        <source>Cannot write the file &quot;%1&quot;: %2</source>
        <translation>Die Datei &quot;%1&quot; kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>pavilo::TAboutDlg</name>
    <message>
        <source>About </source>
        <translation>Über </translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Licences...</source>
        <translation>&amp;Lizenzen...</translation>
    </message>
    <message>
        <source>Licences</source>
        <translation>Lizenzen</translation>
    </message>
</context>
<context>
    <name>pavilo::TApplication</name>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>pavilo::TBrowserToolbar</name>
    <message>
        <source>Main Toolbar</source>
        <translation>Standardsymbolleiste</translation>
    </message>
    <message>
        <source>History Toolbar</source>
        <translation>Verlaufsleiste</translation>
    </message>
    <message>
        <source>&amp;History:  </source>
        <translation>&amp;Verlauf:  </translation>
    </message>
</context>
<context>
    <name>pavilo::TBrowserView</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>No preview available...</source>
        <translation>Keine Vorschau verfügbar...</translation>
    </message>
    <message>
        <source>Preview - </source>
        <translation>Vorschau - </translation>
    </message>
    <message>
        <source>Preview - %1 (%2%)</source>
        <translation>Vorschau - %1 (%2 %)</translation>
    </message>
</context>
<context>
    <name>pavilo::TCaptionStrip</name>
    <message>
        <source>Caption</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Close View</source>
        <translation>Ansicht schließen</translation>
    </message>
</context>
<context>
    <name>pavilo::TCustomWebBrowser</name>
    <message>
        <source>&lt;html&gt;&lt;body style=&quot;font-family: sans-serif; margin: 2em&quot;&gt;&lt;h3&gt;This page stopped.&lt;/h3&gt;&lt;p&gt;It used more memory than a page may, or its renderer failed. The editor and your document are fine; choose a page to go on.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body style=&quot;font-family: sans-serif; margin: 2em&quot;&gt;&lt;h3&gt;Diese Seite wurde angehalten.&lt;/h3&gt;&lt;p&gt;Sie hat mehr Speicher belegt, als eine Seite darf, oder ihre Darstellung ist ausgefallen. Der Editor und Ihr Dokument sind in Ordnung; wählen Sie eine Seite, um weiterzumachen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>pavilo::TDocumentBarBase</name>
    <message>
        <source>Pin</source>
        <translation>Anheften</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>pavilo::TDocumentManager</name>
    <message>
        <source>Failed to save file</source>
        <translation>Die Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Save changes to &apos;%1&apos; before closing?</source>
        <translation>Änderungen an „%1“ vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Unable to open file &apos;%1&apos;</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Save Toolbox As</source>
        <translation>Werkzeugkasten speichern unter</translation>
    </message>
    <message>
        <source>Pavilo Toolbox (*.pvt)|*.pvt|All Files (*.*)|*.*</source>
        <translation>Pavilo-Werkzeugkasten (*.pvt)|*.pvt|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Save Presentation As</source>
        <translation>Präsentation speichern unter</translation>
    </message>
    <message>
        <source>Pavilo Presentation (*.pvp)|*.pvp|All Files (*.*)|*.*</source>
        <translation>Pavilo-Präsentation (*.pvp)|*.pvp|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Pavilo was not closed properly. Recover the unsaved changes of: %1</source>
        <translation>Pavilo wurde nicht ordnungsgemäß beendet. Die nicht gespeicherten Änderungen wiederherstellen von: %1</translation>
    </message>
    <message>
        <source>Loading </source>
        <translation>Lade </translation>
    </message>
    <message>
        <source>&apos;%1&apos; is open in Pavilo in another session (%2, display %3, process %4). It is opened read-only here: save it under another name to keep your changes.</source>
        <translation>„%1“ ist in Pavilo in einer anderen Sitzung geöffnet (%2, Bildschirm %3, Prozess %4). Hier wird es schreibgeschützt geöffnet: Speichern Sie es unter einem anderen Namen, um Ihre Änderungen zu behalten.</translation>
    </message>
    <message>
        <source>%1 has been changed outside Pavilo. Reload it?</source>
        <translation>%1 wurde außerhalb von Pavilo geändert. Neu laden?</translation>
    </message>
    <message>
        <source>%1 could not be saved in %2: %3</source>
        <translation>%1 konnte nicht in %2 gespeichert werden: %3</translation>
    </message>
</context>
<context>
    <name>pavilo::TDocumentTreeBar</name>
    <message>
        <source>Nodes</source>
        <translation>Knoten</translation>
    </message>
</context>
<context>
    <name>pavilo::TEditorActions</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Se&amp;lect All</source>
        <translation>Alles &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Unselect</source>
        <translation>Auswahl au&amp;fheben</translation>
    </message>
</context>
<context>
    <name>pavilo::TExecutionControl</name>
    <message>
        <source>Cannot start &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>Maximum number of running applications has been reached</source>
        <translation>Die Höchstzahl laufender Anwendungen ist erreicht</translation>
    </message>
</context>
<context>
    <name>pavilo::TFileView</name>
    <message>
        <source>Fileview</source>
        <translation>Dateiansicht</translation>
    </message>
    <message>
        <source>No files available...</source>
        <translation>Keine Dateien verfügbar...</translation>
    </message>
</context>
<context>
    <name>pavilo::TFullScreenView</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>End of show. Press Esc to leave.</source>
        <translation>Ende der Vorführung. Zum Verlassen Esc drücken.</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print to PDF...</source>
        <translation>Als PDF drucken...</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Help Contents</source>
        <translation>Hilfeinhalt</translation>
    </message>
    <message>
        <source>Show documents</source>
        <translation>Dokumente anzeigen</translation>
    </message>
    <message>
        <source>Hide documents</source>
        <translation>Dokumente ausblenden</translation>
    </message>
    <message>
        <source>Pin documents</source>
        <translation>Dokumente anheften</translation>
    </message>
    <message>
        <source>Presenter Console</source>
        <translation>Referentenansicht</translation>
    </message>
    <message>
        <source>Presenter Console (C)</source>
        <translation>Referentenansicht (C)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>No recent documents</source>
        <translation>Keine zuletzt geöffneten Dokumente</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print (%1)</source>
        <translation>Drucken (%1)</translation>
    </message>
    <message>
        <source>Close %1</source>
        <translation>%1 schließen</translation>
    </message>
    <message>
        <source>Preview - </source>
        <translation>Vorschau - </translation>
    </message>
    <message>
        <source>Presentation running</source>
        <translation>Präsentation läuft</translation>
    </message>
</context>
<context>
    <name>pavilo::THelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>Type a word to look for</source>
        <translation>Suchbegriff eingeben</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>In&amp;dex</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
</context>
<context>
    <name>pavilo::TInfoDialog</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>You must install Internet Explorer 4.01 SP1 or later to run Pavilo.</source>
        <translation>Sie müssen Internet Explorer 4.01 SP1 oder neuer installieren, um Pavilo auszuführen.</translation>
    </message>
    <message>
        <source>Download the browser</source>
        <translation>Browser herunterladen</translation>
    </message>
    <message>
        <source>Do not show this dialog again.</source>
        <translation>Diesen Dialog nicht mehr anzeigen.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Files of type %1 open with %2 now. Open them with Pavilo instead?</source>
        <translation>Dateien vom Typ %1 werden zurzeit mit %2 geöffnet. Stattdessen mit Pavilo öffnen?</translation>
    </message>
    <message>
        <source>The file types could not be registered.</source>
        <translation>Die Dateitypen konnten nicht registriert werden.</translation>
    </message>
</context>
<context>
    <name>pavilo::TInstallPackageDlg</name>
    <message>
        <source>Install Package</source>
        <translation>Paket installieren</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>&amp;Details...</source>
        <translation>&amp;Details...</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Package Name:</source>
        <translation>Paketname:</translation>
    </message>
    <message>
        <source>Build Date:</source>
        <translation>Erstellungsdatum:</translation>
    </message>
    <message>
        <source>Publisher:</source>
        <translation>Herausgeber:</translation>
    </message>
    <message>
        <source>Message:</source>
        <translation>Meldung:</translation>
    </message>
    <message>
        <source>The package installs %1 into %2.</source>
        <translation>Das Paket installiert %1 in %2.</translation>
    </message>
    <message>
        <source>The folder is made new.</source>
        <translation>Der Ordner wird neu angelegt.</translation>
    </message>
    <message>
        <source>These files are replaced:</source>
        <translation>Diese Dateien werden ersetzt:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Install the package?</source>
        <translation>Das Paket installieren?</translation>
    </message>
    <message>
        <source>Status: Extracting files...</source>
        <translation>Status: Dateien werden entpackt...</translation>
    </message>
    <message>
        <source>Status: Cancelled</source>
        <translation>Status: Abgebrochen</translation>
    </message>
    <message>
        <source>Status: Ready</source>
        <translation>Status: Bereit</translation>
    </message>
    <message>
        <source>Status: Sorting links...</source>
        <translation>Status: Verknüpfungen werden sortiert...</translation>
    </message>
    <message>
        <source>Status: Updating links...</source>
        <translation>Status: Verknüpfungen werden aktualisiert...</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>pavilo::TMainForm</name>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>pavilo::TNodeTreeDelegate</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
</context>
<context>
    <name>pavilo::TNodeTreeView</name>
    <message>
        <source>Structure tree</source>
        <translation>Strukturbaum</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Struktur</translation>
    </message>
    <message>
        <source>Print selected node</source>
        <translation>Ausgewählten Knoten drucken</translation>
    </message>
    <message>
        <source>Structure tree commands</source>
        <translation>Befehle des Strukturbaums</translation>
    </message>
    <message>
        <source>Ne&amp;w...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>Invalid node class</source>
        <translation>Ungültige Knotenklasse</translation>
    </message>
</context>
<context>
    <name>pavilo::TNotesEditor</name>
    <message>
        <source>The notes are larger than %1 MB.</source>
        <translation>Die Notizen sind größer als %1 MB.</translation>
    </message>
</context>
<context>
    <name>pavilo::TOpenShowDialog</name>
    <message>
        <source>Not ready</source>
        <translation>Nicht bereit</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Seeking</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Geöffnet</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
</context>
<context>
    <name>pavilo::TOutlineView2</name>
    <message>
        <source>Error reading notes. Error code %1</source>
        <translation>Fehler beim Lesen der Notizen. Fehlercode %1</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Gliederung</translation>
    </message>
    <message>
        <source>No notes available...</source>
        <translation>Keine Notizen verfügbar...</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Notes - </source>
        <translation>Notizen - </translation>
    </message>
</context>
<context>
    <name>pavilo::TPVPInsertLink</name>
    <message>
        <source>Insert Link</source>
        <translation>Verknüpfung einfügen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Web</source>
        <translation>&amp;Web</translation>
    </message>
    <message>
        <source>Look &amp;in:</source>
        <translation>Suchen &amp;in:</translation>
    </message>
    <message>
        <source>Up One Level</source>
        <translation>Eine Ebene nach oben</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neuen Ordner erstellen</translation>
    </message>
    <message>
        <source>Show or Hide the Folder Tree</source>
        <translation>Ordnerbaum ein- oder ausblenden</translation>
    </message>
    <message>
        <source>Large Icons</source>
        <translation>Große Symbole</translation>
    </message>
    <message>
        <source>Small Icons</source>
        <translation>Kleine Symbole</translation>
    </message>
    <message>
        <source>List</source>
        <translation>Liste</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>Protokoll:</translation>
    </message>
    <message>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>Adress:</source>
        <translation>Adresse:</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>New Folder (%1)</source>
        <translation>Neuer Ordner (%1)</translation>
    </message>
    <message>
        <source>Cannot create the folder &quot;%1&quot;.</source>
        <translation>Der Ordner „%1“ kann nicht erstellt werden.</translation>
    </message>
</context>
<context>
    <name>pavilo::TPageControl</name>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
</context>
<context>
    <name>pavilo::TPageEditor</name>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Select a page in the structure tree to edit it here.</source>
        <translation>Wählen Sie im Strukturbaum eine Seite, um sie hier zu bearbeiten.</translation>
    </message>
    <message>
        <source>Page content</source>
        <translation>Seiteninhalt</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Textbox</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>Hyperlink</source>
        <translation>Hyperlink</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>Film</translation>
    </message>
    <message>
        <source>Jump</source>
        <translation>Sprung</translation>
    </message>
    <message>
        <source>Make &amp;Absolute</source>
        <translation>&amp;Absolut positionieren</translation>
    </message>
    <message>
        <source>Bring to &amp;Front</source>
        <translation>In den &amp;Vordergrund</translation>
    </message>
    <message>
        <source>Send to &amp;Back</source>
        <translation>In den &amp;Hintergrund</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Eine Ebene nach vorn</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Eine Ebene nach hinten</translation>
    </message>
    <message>
        <source>Bring Above Text</source>
        <translation>Vor den Text</translation>
    </message>
    <message>
        <source>Send Below Text</source>
        <translation>Hinter den Text</translation>
    </message>
    <message>
        <source>Snap to &amp;Grid</source>
        <translation>Am &amp;Raster ausrichten</translation>
    </message>
    <message>
        <source>ShowDetails</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>&amp;Source</source>
        <translation>&amp;Quelltext</translation>
    </message>
    <message>
        <source>Snap to Grid</source>
        <translation>Am Raster ausrichten</translation>
    </message>
    <message>
        <source>Grid size in pixels:</source>
        <translation>Rastergröße in Pixeln:</translation>
    </message>
    <message>
        <source>The page cannot be edited: %1</source>
        <translation>Die Seite kann nicht bearbeitet werden: %1</translation>
    </message>
    <message>
        <source>Text of the box:</source>
        <translation>Text des Felds:</translation>
    </message>
    <message>
        <source>Rows and columns (for instance 3x2):</source>
        <translation>Zeilen und Spalten (zum Beispiel 3x2):</translation>
    </message>
    <message>
        <source>Give the rows and columns as two numbers, for instance 3x2.</source>
        <translation>Geben Sie Zeilen und Spalten als zwei Zahlen an, zum Beispiel 3x2.</translation>
    </message>
    <message>
        <source>Movies (*.mp4;*.webm;*.ogv;*.ogg)|*.mp4;*.webm;*.ogv;*.ogg|All Files (*.*)|*.*</source>
        <translation>Filme (*.mp4;*.webm;*.ogv;*.ogg)|*.mp4;*.webm;*.ogv;*.ogg|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|All Files (*.*)|*.*</source>
        <translation>Bilder (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg)|*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.svg|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>The movie lies outside the presentation&apos;s folder. Copy into the presentation&apos;s folder?</source>
        <translation>Der Film liegt außerhalb des Ordners der Präsentation. In den Ordner der Präsentation kopieren?</translation>
    </message>
    <message>
        <source>The picture lies outside the presentation&apos;s folder. Copy into the presentation&apos;s folder?</source>
        <translation>Das Bild liegt außerhalb des Ordners der Präsentation. In den Ordner der Präsentation kopieren?</translation>
    </message>
    <message>
        <source>The page the jump goes to:</source>
        <translation>Die Seite, zu der der Sprung führt:</translation>
    </message>
    <message>
        <source>Editor - </source>
        <translation>Editor - </translation>
    </message>
</context>
<context>
    <name>pavilo::TPageSource</name>
    <message>
        <source>Page source</source>
        <translation>Seitenquelltext</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation>Ersetzen durch</translation>
    </message>
    <message>
        <source>Find &amp;Next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>Replace &amp;All</source>
        <translation>&amp;Alle ersetzen</translation>
    </message>
    <message>
        <source>Close the search</source>
        <translation>Suche schließen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
</context>
<context>
    <name>pavilo::TPresenterConsole</name>
    <message>
        <source>Presenter Console</source>
        <translation>Referentenansicht</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <source>No target</source>
        <translation>Kein Ziel</translation>
    </message>
    <message>
        <source>The time this presentation should take</source>
        <translation>Die Zeit, die diese Präsentation dauern soll</translation>
    </message>
    <message>
        <source>Smaller notes</source>
        <translation>Kleinere Notizen</translation>
    </message>
    <message>
        <source>Larger notes</source>
        <translation>Größere Notizen</translation>
    </message>
    <message>
        <source>Swap Screens</source>
        <translation>Bildschirme tauschen</translation>
    </message>
    <message>
        <source>Show the Audience View</source>
        <translation>Publikumsansicht zeigen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Right, Space, N: next    Left, P: back    Home: first    B, W: blank    number, Enter: go to page    O: overview    C: console or show    Esc: end</source>
        <translation>Rechts, Leertaste, N: weiter    Links, P: zurück    Pos1: erste    B, W: leer    Zahl, Eingabe: zur Seite    O: Übersicht    C: Konsole oder Vorführung    Esc: Ende</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message>
        <source>End of show</source>
        <translation>Ende der Vorführung</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source> (paused)</source>
        <translation> (pausiert)</translation>
    </message>
    <message>
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message>
        <source>%1 over</source>
        <translation>%1 überzogen</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 Seite</translation>
    </message>
</context>
<context>
    <name>pavilo::TPrintForm2</name>
    <message>
        <source>Print preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>(untitled)</source>
        <translation>(unbenannt)</translation>
    </message>
    <message>
        <source>Print - </source>
        <translation>Drucken - </translation>
    </message>
    <message>
        <source>Preparing document for printing...</source>
        <translation>Dokument wird für den Druck vorbereitet...</translation>
    </message>
    <message>
        <source>The requested document is not ready.</source>
        <translation>Das angeforderte Dokument ist nicht bereit.</translation>
    </message>
    <message>
        <source>Error occured while printing document.</source>
        <translation>Beim Drucken des Dokuments ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Printing document...</source>
        <translation>Dokument wird gedruckt...</translation>
    </message>
</context>
<context>
    <name>pavilo::TPropertyDialog</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Presentation</source>
        <translation>Präsentation</translation>
    </message>
    <message>
        <source>Tool tab</source>
        <translation>Werkzeugkarte</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Created with</source>
        <translation>Erstellt mit</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Created with:</source>
        <translation>Erstellt mit:</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>&amp;Author:</source>
        <translation>&amp;Autor:</translation>
    </message>
    <message>
        <source>&amp;ID:</source>
        <translation>&amp;ID:</translation>
    </message>
    <message>
        <source>&amp;Customer:</source>
        <translation>&amp;Kunde:</translation>
    </message>
    <message>
        <source>&amp;Participants:</source>
        <translation>&amp;Teilnehmer:</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>&amp;Notes:</source>
        <translation>&amp;Notizen:</translation>
    </message>
    <message>
        <source>Presentation style</source>
        <translation>Präsentationsstil</translation>
    </message>
    <message>
        <source>&amp;Built-in Style</source>
        <translation>&amp;Eingebauter Stil</translation>
    </message>
    <message>
        <source>Presentation &amp;style:</source>
        <translation>Präsentations&amp;stil:</translation>
    </message>
    <message>
        <source>A&amp;ddress:</source>
        <translation>A&amp;dresse:</translation>
    </message>
    <message>
        <source>&amp;Program:</source>
        <translation>&amp;Programm:</translation>
    </message>
    <message>
        <source>C&amp;lose the program when the show moves on</source>
        <translation>Programm &amp;beenden, wenn die Vorführung weitergeht</translation>
    </message>
    <message>
        <source>Full page</source>
        <translation>Ganze Seite</translation>
    </message>
    <message>
        <source>&amp;Width:</source>
        <translation>B&amp;reite:</translation>
    </message>
    <message>
        <source>&amp;Height:</source>
        <translation>&amp;Höhe:</translation>
    </message>
    <message>
        <source>Panel &amp;colour:</source>
        <translation>Hintergrund&amp;farbe:</translation>
    </message>
    <message>
        <source>&amp;Scroll bars</source>
        <translation>&amp;Bildlaufleisten</translation>
    </message>
    <message>
        <source>&amp;Menu page</source>
        <translation>&amp;Menüseite</translation>
    </message>
    <message>
        <source>St&amp;yle sheet:</source>
        <translation>Stil&amp;vorlage:</translation>
    </message>
</context>
<context>
    <name>pavilo::TRestrictedBar</name>
    <message>
        <source>This presentation came from elsewhere. Its pages cannot reach the network.</source>
        <translation>Diese Präsentation stammt von anderswo. Ihre Seiten können nicht auf das Netzwerk zugreifen.</translation>
    </message>
    <message>
        <source>Trust this presentation</source>
        <translation>Dieser Präsentation vertrauen</translation>
    </message>
</context>
<context>
    <name>pavilo::TScanDocumentDlg</name>
    <message>
        <source>Linked files</source>
        <translation>Verknüpfte Dateien</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>&amp;Add...</source>
        <translation>&amp;Hinzufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;.</source>
        <translation>„%1“ kann nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>pavilo::TShowOverview</name>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Web address</source>
        <translation>Webadresse</translation>
    </message>
    <message>
        <source>Plays when shown</source>
        <translation>Wird beim Zeigen abgespielt</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>No pages</source>
        <translation>Keine Seiten</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 Seite</translation>
    </message>
    <message numerus="yes">
        <source>%n pages</source>
        <translation>
            <numerusform>%n Seite</numerusform>
            <numerusform>%n Seiten</numerusform>
        </translation>
    </message>
    <message>
        <source>Arrows move   ·   Enter shows the page   ·   Esc closes</source>
        <translation>Pfeiltasten bewegen   ·   Eingabe zeigt die Seite   ·   Esc schließt</translation>
    </message>
    <message>
        <source>On stage</source>
        <translation>Auf der Bühne</translation>
    </message>
    <message>
        <source>(removed)</source>
        <translation>(entfernt)</translation>
    </message>
</context>
<context>
    <name>pavilo::TShowStage</name>
    <message>
        <source>Preparing next page...</source>
        <translation>Nächste Seite wird vorbereitet...</translation>
    </message>
</context>
<context>
    <name>pavilo::TSplashDlg</name>
    <message>
        <source>Version %1 (%2)</source>
        <translation>Version %1 (%2)</translation>
    </message>
</context>
<context>
    <name>pavilo::TTextDialog</name>
    <message>
        <source>Text Dialog</source>
        <translation>Textdialog</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Type your text here...</source>
        <translation>Geben Sie hier Ihren Text ein...</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>pavilo::TToolboxView2</name>
    <message>
        <source>Toolbox</source>
        <translation>Werkzeugkasten</translation>
    </message>
    <message>
        <source>Tool tabs</source>
        <translation>Werkzeugkarten</translation>
    </message>
    <message>
        <source>Toolbox - %1</source>
        <translation>Werkzeugkasten - %1</translation>
    </message>
</context>
</TS>
