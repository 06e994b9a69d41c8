#pragma once
// The KIS signature pad controls: the SigPlus tablet (published properties
// and two dispatch ids) and the KIS MS3 and DS1 pads (one method per use;
// each model has its own dispatch ids). The vendors' controls are
// Windows-only; the stand-ins answer from a scenario file.
#include <QMap>
#include <QObject>
#include <QString>

namespace qplatform {

class SigPlusControl {
public:
    virtual ~SigPlusControl() = default;
    virtual void setTabletComPort(int port) = 0;
    virtual void setTabletBaudRate(int baud) = 0;
    virtual void setDisplayPenWidth(int width) = 0;
    virtual void setImagePenWidth(int width) = 0;
    virtual void setTabletLogicalXSize(int size) = 0;
    virtual void setTabletLogicalYSize(int size) = 0;
    virtual void open() = 0;  // dispatch 67
    virtual void setTabletState(int state) = 0;
    virtual void setImageFileFormat(int format) = 0;
    virtual int writeImageFile(const QString& path) = 0;  // dispatch 71
};

class KisSignControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KisSignControl() override = default;
    virtual int setPort(int port) = 0;
    virtual int setSpeed(int baud) = 0;
    virtual int startSign(const QString& cardNumber, const QString& signInfo) = 0;
    virtual void cancel() = 0;
    virtual void takeSignature(int* status, QString* data) = 0;
    virtual int writeSignFiles(const QString& cardNumber, const QString& signInfo,
                               const QString& path) = 0;
    // MS3 only.
    virtual int writePicture(const QString& path) = 0;

signals:
    void OnPadError();
};

// SigPlus stand-in; scenario SIGPLUS_SCENARIO: write71=N (default 0),
// capture=P. The image written is a small picture.
class SigPlusStandIn : public SigPlusControl {
public:
    SigPlusStandIn();
    void setTabletComPort(int port) override;
    void setTabletBaudRate(int baud) override;
    void setDisplayPenWidth(int width) override;
    void setImagePenWidth(int width) override;
    void setTabletLogicalXSize(int size) override;
    void setTabletLogicalYSize(int size) override;
    void open() override;
    void setTabletState(int state) override;
    void setImageFileFormat(int format) override;
    int writeImageFile(const QString& path) override;

private:
    void capture(const QString& line) const;
    QMap<QString, QString> m_scenario;
};

// MS3 / DS1 stand-in; scenario KIS_PAD_SCENARIO: port=N speed=N start=N
// status=N (signature status, default 1) files=N picture=N (results,
// default 0 except status), capture=P: one line per call with the model's
// dispatch id (no signature data, no card number).
class KisSignStandIn : public KisSignControl {
    Q_OBJECT
public:
    enum class Model { MS3, DS1 };
    explicit KisSignStandIn(Model model, QObject* parent = nullptr);
    int setPort(int port) override;
    int setSpeed(int baud) override;
    int startSign(const QString& cardNumber, const QString& signInfo) override;
    void cancel() override;
    void takeSignature(int* status, QString* data) override;
    int writeSignFiles(const QString& cardNumber, const QString& signInfo,
                       const QString& path) override;
    int writePicture(const QString& path) override;

private:
    int id(int ms3, int ds1) const { return m_model == Model::MS3 ? ms3 : ds1; }
    int result(const char* key, int fallback = 0) const;
    void capture(const QString& line) const;
    Model m_model;
    QMap<QString, QString> m_scenario;
};

// Writes a small one-bit picture (a stand-in's signature) to path.
bool WriteStandInPicture(const QString& path);

}  // namespace qplatform
